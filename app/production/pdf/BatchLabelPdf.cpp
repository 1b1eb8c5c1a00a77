/*
 * Draws a batch label as a one-page PDF in memory and returns its bytes. The text lines are fitted
 * and measured first, because the whole stack is centred vertically before anything is drawn.
 * Drawing then moves one shared `y` down the page, so the order title, QR code, order, place must
 * be kept. Positions are computed in the writer's device units, while font sizes stay in points.
 */
#include "production/pdf/BatchLabelPdf.h"

#include "base/Errors.h"
#include "documents/pdf/DocumentFonts.h"
#include "documents/pdf/PdfPageSize.h"
#include "documents/pdf/QrMatrix.h"
#include "production/centre/BatchQrPayload.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

namespace tinctoria {

namespace {

// Sizes in PDF points (1/72 inch).
using pdf::pointsPerMm;
constexpr double batchPageSide = 50.0 * pointsPerMm;
constexpr double batchMargin = 2.0 * pointsPerMm;
constexpr double batchQrSide = 24.0 * pointsPerMm;
// Given in points, unlike the sizes in millimetres above. It is the white border on each side of
// the code, which scanners need to find its edges.
constexpr double batchQrMargin = 12.0;
constexpr double batchLineGap = 2.0;
// The writer's resolution: drawing happens in its device units, fonts are sized in points by the writer itself.
constexpr int batchWriterDpi = 1200;
// 1200 / 72 gives about 16.67 device units per point.
constexpr double batchUnitsPerPoint = batchWriterDpi / 72.0;

const QString batchFailureText = QStringLiteral("Nie udało się przygotować etykiety partii.");

struct BatchLine {
    QString text;
    QFont font;
    double ascent = 0.0;
    double height = 0.0;
};

// The text on one line at its size when it fits `width` device units, else smaller as a whole until it does.
BatchLine fittedBatchLine(const QString& text, const QStringList& families, double pointSize, QPaintDevice* device,
                          double width)
{
    QFont font = pdf::documentFont(families, pointSize);
    const double natural = QFontMetricsF(font, device).horizontalAdvance(text);
    // Width grows roughly in step with the size: a 9 pt text measuring 2700 units for a width of
    // 2160 becomes 9 * 2160 / 2700 = 7.2 pt.
    if (natural > width && natural > 0)
        font.setPointSizeF(pointSize * width / natural);
    // Measured again after the possible shrinking, since the ascent and height of the first size
    // would misplace the line.
    const QFontMetricsF metrics(font, device);
    return {text, font, metrics.ascent(), metrics.height()};
}

} // namespace

QByteArray buildBatchLabelPdf(const QString& companyId, const QString& batchId, const QString& code,
                              const QString& orderNumber, qint64 quantity)
{
    // A bad id is found before anything is drawn.
    const QString payload = buildBatchQrPayload(companyId, batchId);
    const QStringList families = pdf::documentFontFamilies(batchFailureText);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    const QSizeF page(batchPageSide, batchPageSide);
    pdf::setUpPdfWriter(writer, QStringLiteral("Tinctoria-partia"), page, batchWriterDpi);
    QPainter painter;
    if (!painter.begin(&writer))
        throw FormatError(batchFailureText);
    painter.setRenderHint(QPainter::Antialiasing);
    const double u = batchUnitsPerPoint;
    const double width = (batchPageSide - 2 * batchMargin) * u;
    QPaintDevice* device = painter.device();
    const BatchLine title = fittedBatchLine(QStringLiteral("Tinctoria / ") + code, families, 9, device, width);
    const BatchLine order =
        fittedBatchLine(orderNumber + QStringLiteral(" / ") + QString::number(quantity) + QStringLiteral(" szt."),
                        families, 8, device, width);
    const BatchLine place =
        fittedBatchLine(QStringLiteral("Centrum produkcji / Partie i QR"), families, 6, device, width);
    const double box = (batchQrSide + 2 * batchQrMargin) * u;
    // Four items are stacked, so there are three gaps between them.
    const double height = title.height + box + order.height + place.height + 3 * batchLineGap * u;
    // Half of the spare height goes above the stack. If the stack is taller than the space, it
    // starts at the top margin instead of above it.
    double y = batchMargin * u + std::max(0.0, ((batchPageSide - 2 * batchMargin) * u - height) / 2);
    const double centre = batchPageSide * u / 2;
    const auto drawCentred = [&](const BatchLine& line) {
        painter.setFont(line.font);
        const double advance = QFontMetricsF(line.font, device).horizontalAdvance(line.text);
        // drawText() takes the baseline, so the ascent is added to the top of the line.
        painter.drawText(QPointF(centre - advance / 2, y + line.ascent), line.text);
        y += line.height + batchLineGap * u;
    };
    painter.setPen(Qt::black);
    drawCentred(title);
    const QRectF white(centre - box / 2, y, box, box);
    painter.fillRect(white, Qt::white);
    const QRectF modules = white.adjusted(batchQrMargin * u, batchQrMargin * u, -batchQrMargin * u, -batchQrMargin * u);
    painter.fillPath(qrModulesPath(encodeQr(payload.toUtf8()), modules), Qt::black);
    y += box + batchLineGap * u;
    drawCentred(order);
    drawCentred(place);
    // Ending the painter completes the PDF in the buffer, so it has to come before the bytes are
    // handed on.
    painter.end();
    buffer.close();
    return pdf::withExactPageSize(std::move(bytes), page, 1, batchFailureText);
}

} // namespace tinctoria
