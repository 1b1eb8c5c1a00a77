#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

namespace tinctoria {

// The picture kept in the application's pixmap cache under `key`, drawn by `draw` when the cache holds none (or
// has let it go to make room).
QPixmap cachedPixmap(const QString& key, const std::function<QPixmap()>& draw);

} // namespace tinctoria
