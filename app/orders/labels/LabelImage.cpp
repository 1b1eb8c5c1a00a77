#include "orders/labels/LabelImage.h"

#include "base/Errors.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>

#include <cmath>

namespace tinctoria {

QByteArray labelPngFromPdf(const QByteArray& pdf)
{
    QByteArray source = pdf;
    QBuffer input(&source);
    input.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&input);
    const QString failed = QStringLiteral("Nie udało się przygotować obrazu etykiety.");
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        throw FormatError(failed);
    const QSizeF points = document.pagePointSize(0);
    const QSize pixels(int(std::lround(points.width() * labelImageDpi / 72.0)),
                       int(std::lround(points.height() * labelImageDpi / 72.0)));
    const QImage page = document.render(0, pixels);
    if (page.isNull())
        throw FormatError(failed);
    // The page is drawn over white: a transparent background prints as black on some label printers.
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, page);
    painter.end();
    const int dotsPerMeter = int(std::lround(labelImageDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);

    QByteArray png;
    QBuffer output(&png);
    output.open(QIODevice::WriteOnly);
    if (!image.save(&output, "PNG"))
        throw FormatError(failed);
    return png;
}

} // namespace tinctoria
