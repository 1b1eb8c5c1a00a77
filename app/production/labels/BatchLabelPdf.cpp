/*
 * Draws a square one-page PDF label for a batch: a title line, a QR code holding the batch
 * payload, the order line and a fixed place line. The payload is built first, then the three text
 * lines are fitted and measured, and the whole stack is centred on the page before drawing starts.
 * Sizes are kept in points and multiplied by labelUnitsPerPoint for the painter. The bytes
 * collected in memory pass through withExactPageSize before they are returned.
 */
#include "production/labels/BatchLabelPdf.h"

#include "base/Errors.h"
#include "orders/labels/LabelDrawing.h"
#include "orders/labels/QrMatrix.h"
#include "production/centre/BatchQrPayload.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace tinctoria {

namespace {

// Sizes in PDF points (1/72 inch).
constexpr double batchPageSide = 50.0 * labelPointsPerMm;
constexpr double batchMargin = 2.0 * labelPointsPerMm;
constexpr double batchQrSide = 24.0 * labelPointsPerMm;
// The white border around the code, in points like the sizes above. QR readers need a blank zone
// around the modules to find the symbol.
constexpr double batchQrMargin = 12.0;
constexpr double batchLineGap = 2.0;

const QString batchLabelFailure = QStringLiteral("Nie udało się przygotować etykiety partii.");

} // namespace

QByteArray buildBatchLabelPdf(const QString& companyId, const QString& batchId, const QString& code,
                              const QString& orderNumber, qint64 quantity)
{
    // A bad id is found before anything is drawn.
    const QString payload = buildBatchQrPayload(companyId, batchId);
    const QString family = labelFontFamily();

    // The writer writes into the buffer and the buffer into these bytes, so they are declared in
    // this order: locals are destroyed in reverse, and each one must outlive its user.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(labelWriterDpi);
    writer.setCreator(QStringLiteral("Tinctoria"));
    writer.setTitle(QStringLiteral("Tinctoria-partia"));
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(50, 50), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        throw FormatError(batchLabelFailure);
    painter.setRenderHint(QPainter::Antialiasing);
    const double u = labelUnitsPerPoint;
    const double width = (batchPageSide - 2 * batchMargin) * u;
    // Text is measured against the device it is drawn on, so widths and heights come out in the
    // same units as the page.
    QPaintDevice* device = painter.device();
    const LabelTextLine title = fittedLabelLine(QStringLiteral("Tinctoria / ") + code, family, 9, device, width);
    const LabelTextLine order =
        fittedLabelLine(orderNumber + QStringLiteral(" / ") + QString::number(quantity) + QStringLiteral(" szt."),
                        family, 8, device, width);
    const LabelTextLine place =
        fittedLabelLine(QStringLiteral("Centrum produkcji / Partie i QR"), family, 6, device, width);
    // The box is the code plus its border on both sides: 24 mm is about 68 points, and with 2 × 12
    // points the side is about 92.
    const double box = (batchQrSide + 2 * batchQrMargin) * u;
    // Four items are stacked, hence three gaps between them.
    const double height = title.height + box + order.height + place.height + 3 * batchLineGap * u;
    // Half of the spare height goes above the stack. If the stack is taller than the printable
    // area, max keeps it starting at the top margin.
    double y = batchMargin * u + std::max(0.0, ((batchPageSide - 2 * batchMargin) * u - height) / 2);
    const double centre = batchPageSide * u / 2;
    const auto drawCentred = [&](const LabelTextLine& line) {
        painter.setFont(line.font);
        const double advance = QFontMetricsF(line.font, device).horizontalAdvance(line.text);
        // drawText takes the baseline, so the ascent is added to the running top edge y. Each call
        // then moves y past the line and one gap, which makes the order of the calls the order on
        // the label.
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
    // Ending the painter completes the PDF, so it has to come before the buffer is closed and the
    // bytes are moved out.
    painter.end();
    buffer.close();
    return withExactPageSize(std::move(bytes), QSizeF(batchPageSide, batchPageSide), 1, batchLabelFailure);
}

} // namespace tinctoria
