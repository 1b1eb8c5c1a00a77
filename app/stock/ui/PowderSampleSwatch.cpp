#include "stock/ui/PowderSampleSwatch.h"

#include "stock/ui/RalSwatch.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace tinctoria {

QPixmap powderSamplePixmap(const Powder& powder, QSize size, qreal devicePixelRatio)
{
    QImage sample;
    if (!powder.sampleImageBase64.isEmpty())
        sample.loadFromData(QByteArray::fromBase64(powder.sampleImageBase64.toLatin1()));
    if (sample.isNull())
        return ralSwatchPixmap(powder.ralColor, powder.finish, size, devicePixelRatio);
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 6, 6);
    painter.setClipPath(clip);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)),
                      sample.scaled(size * devicePixelRatio, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    return pixmap;
}

} // namespace tinctoria
