#include "shell/ui/AppIcons.h"

#include "shell/ui/AppResources.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace tinctoria {

namespace {

QPixmap drawIcon(const QString& name, const QColor& color, int size, qreal devicePixelRatio)
{
    initAppResources();
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, side, side));
    // The drawings are black; their shape takes the colour asked for.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace

QPixmap iconPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio)
{
    // Screens ask for the same few icons over and over (a list of order cards, a dozen each); reading and drawing
    // the drawing is by far the dearer part, so each drawn size is kept in Qt's pixmap cache.
    const QString key = QStringLiteral("app-icon/%1/%2/%3/%4")
                            .arg(name, color.name(QColor::HexArgb))
                            .arg(size)
                            .arg(devicePixelRatio, 0, 'f', 2);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = drawIcon(name, color, size, devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon appIcon(const QString& name, const QColor& color)
{
    QIcon icon;
    for (const int size : {16, 20, 24, 32, 48})
        icon.addPixmap(iconPixmap(name, color, size));
    for (const int size : {16, 20, 24, 32, 48})
        icon.addPixmap(iconPixmap(name, color, size, 2.0));
    return icon;
}

} // namespace tinctoria
