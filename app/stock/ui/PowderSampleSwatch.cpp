/*
 * Draws a paint's own picture as a rounded pixmap, and falls back to the RAL tile when the text is
 * empty, is not valid Base64 or holds no readable image. The free functions and the widget decode
 * through the same helper, so they agree on which paints have a picture of their own. The widget
 * also keeps the texts it drew last and returns early when the same ones come again.
 */
#include "stock/ui/PowderSampleSwatch.h"

#include "stock/ui/RalSwatch.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace tinctoria {

namespace {

// Gives a null image for each kind of failure, so callers need a single isNull() test to choose
// the RAL tile.
QImage decodedSample(const QString& sampleBase64)
{
    QImage sample;
    if (!sampleBase64.isEmpty()) {
        // Decoding is strict: one character outside the Base64 alphabet rejects the whole text
        // instead of being skipped.
        const auto decoded =
            QByteArray::fromBase64Encoding(sampleBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            sample.loadFromData(*decoded);
    }
    return sample;
}

QPixmap roundedSample(const QImage& sample, QSize size, qreal devicePixelRatio)
{
    // The pixmap is sized in device pixels but painted in logical ones: 46 x 28 at a ratio of 2
    // holds 92 x 56 pixels, and the rectangles below still use 46 x 28.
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

} // namespace

QPixmap powderSamplePixmap(const Powder& powder, QSize size, qreal devicePixelRatio)
{
    return powderSamplePixmap(powder.sampleImageBase64, powder.ralColor, powder.finish, size, devicePixelRatio);
}

QPixmap powderSamplePixmap(const QString& sampleBase64, const QString& ral, const QString& finish, QSize size,
                           qreal devicePixelRatio)
{
    const QImage sample = decodedSample(sampleBase64);
    if (sample.isNull())
        return ralSwatchPixmap(ral, finish, size, devicePixelRatio);
    return roundedSample(sample, size, devicePixelRatio);
}

PowderSampleSwatch::PowderSampleSwatch(int width, int height, QWidget* parent)
    : QLabel(parent)
    , m_size(width, height)
{
    setObjectName(QStringLiteral("powder-sample"));
    setFixedSize(m_size);
}

void PowderSampleSwatch::setSample(const QString& sampleBase64, const QString& ral, const QString& finish)
{
    // Tiles are reused while the list scrolls: a paint drawn already is not decoded again.
    if (m_drawn && sampleBase64 == m_sample && ral == m_ral && finish == m_finish)
        return;
    // Without this flag a first call with three empty texts would equal the initial members and
    // leave the label blank.
    m_drawn = true;
    m_sample = sampleBase64;
    m_ral = ral;
    m_finish = finish;
    const QImage sample = decodedSample(sampleBase64);
    m_ownSample = !sample.isNull();
    if (m_ownSample) {
        setPixmap(roundedSample(sample, m_size, devicePixelRatioF()));
        setToolTip(QStringLiteral("Własna próbka • ") + ral);
        setAccessibleName(QStringLiteral("Własna próbka farby ") + ral);
    } else {
        setPixmap(ralSwatchPixmap(ral, finish, m_size, devicePixelRatioF()));
        // A finish of spaces counts as none, so the hint never ends in a lone bullet.
        const QString hint = finish.trimmed().isEmpty() ? ral : ral + QStringLiteral(" • ") + finish;
        setToolTip(hint);
        setAccessibleName(hint);
    }
}

} // namespace tinctoria
