/*
 * Renders the first page of the PDF to an image and encodes that as PNG in memory, with one
 * failure text for both steps.
 */
#include "orders/labels/LabelImage.h"

#include "base/Errors.h"
#include "documents/pdf/PdfPageImage.h"

#include <QBuffer>

namespace tinctoria {

QByteArray labelPngFromPdf(const QByteArray& pdf)
{
    const QString failed = QStringLiteral("Nie udało się przygotować obrazu etykiety.");
    const QImage image = pdf::renderPdfPage(pdf, 0, labelImageDpi, failed);
    QByteArray png;
    QBuffer output(&png);
    output.open(QIODevice::WriteOnly);
    if (!image.save(&output, "PNG"))
        throw FormatError(failed);
    return png;
}

} // namespace tinctoria
