#pragma once
// A paint's look: its own sample picture when it has one, otherwise the tile of its RAL colour and finish.

#include "records/Powder.h"

#include <QPixmap>

namespace tinctoria {

QPixmap powderSamplePixmap(const Powder& powder, QSize size, qreal devicePixelRatio = 1.0);

} // namespace tinctoria
