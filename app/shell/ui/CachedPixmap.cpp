/*
 * Looks a picture up by key and draws it on a miss; it is returned even if the cache declines to
 * keep it.
 */
#include "shell/ui/CachedPixmap.h"

#include <QPixmapCache>

namespace tinctoria {

QPixmap cachedPixmap(const QString& key, const std::function<QPixmap()>& draw)
{
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = draw();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace tinctoria
