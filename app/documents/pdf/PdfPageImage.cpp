/*
 * Loads a PDF from memory, draws one page at the asked resolution and lays it over white, throwing
 * the caller's text on failure.
 */
#include "documents/pdf/PdfPageImage.h"

#include "base/Errors.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>

#include <cmath>

namespace tinctoria::pdf {

QImage renderPdfPage(const QByteArray& pdf, int page, double dpi, const QString& failureText)
{
    QByteArray source = pdf;
    // QBuffer needs a mutable array, hence the copy. Both are declared before the document that
    // reads from them, so they outlive it.
    QBuffer input(&source);
    input.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&input);
    if (document.status() != QPdfDocument::Status::Ready || page < 0 || page >= document.pageCount())
        throw FormatError(failureText);
    const QSizeF points = document.pagePointSize(page);
    // A point is 1/72 inch: a label 113.386 pt wide at 203 dpi becomes 319.7, rounded to 320
    // pixels.
    const QSize pixels(int(std::lround(points.width() * dpi / 72.0)), int(std::lround(points.height() * dpi / 72.0)));
    const QImage drawn = document.render(page, pixels);
    if (drawn.isNull())
        throw FormatError(failureText);
    // Over white: a transparent background prints as black on some label printers.
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, drawn);
    painter.end();
    // An inch is 0.0254 m, so 203 dpi is recorded as 7992 dots per metre.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

} // namespace tinctoria::pdf
