/*
 * Turns the bytes of a photo into a picture ready to show in a tile: decodePhoto reads them,
 * scaling down while it decodes, and filledPhoto crops the result to a rounded pixmap.
 */
#include "orders/ui/PhotoPictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace tinctoria {

QImage decodePhoto(const QByteArray& bytes, int width)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Only a wider picture is scaled: 4000 by 3000 at width 400 is read as 400 by 300. qMax keeps
    // a very flat one at least a pixel high.
    if (width > 0 && full.isValid() && full.width() > width)
        reader.setScaledSize(QSize(width, qMax(1, qRound(double(full.height()) * width / full.width()))));
    return reader.read();
}

QPixmap filledPhoto(const QImage& image, QSize size, int radius, qreal devicePixelRatio)
{
    const QSize target(qRound(size.width() * devicePixelRatio), qRound(size.height() * devicePixelRatio));
    QPixmap out(target);
    out.fill(Qt::transparent);
    // Without an image the tile stays transparent.
    if (image.isNull() || target.isEmpty())
        return out;
    const QImage filled = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // The surplus is cut evenly: 800 by 600 scaled for a 200 by 200 target is 267 by 200, so the
    // copy starts at column 33.
    const QImage cropped = filled.copy((filled.width() - target.width()) / 2, (filled.height() - target.height()) / 2,
                                       target.width(), target.height());
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, target.width(), target.height()), radius * devicePixelRatio,
                           radius * devicePixelRatio);
    painter.setClipPath(rounded);
    painter.drawImage(0, 0, cropped);
    painter.end();
    // Set last, because the painting above counts in physical pixels.
    out.setDevicePixelRatio(devicePixelRatio);
    return out;
}

} // namespace tinctoria
