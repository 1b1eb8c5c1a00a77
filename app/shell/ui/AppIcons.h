#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tinctoria {

// The application's line icons (resources ":/icons/<name>.svg"), drawn in one colour at the size asked for, sharp
// on high-density screens.
QPixmap iconPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);
QIcon appIcon(const QString& name, const QColor& color);

} // namespace tinctoria
