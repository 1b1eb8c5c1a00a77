/*
 * Builds the label PDF in memory. Orders are first reduced to distinct ids and counted, then their
 * QR payloads are made, and only then does painting start, one page per order. drawLabel works in
 * a box with its own origin, so the page loop alone deals with margins and rotation. After the
 * painter has ended, the page size in the bytes is replaced by the exact one.
 */
#include "orders/labels/OrderLabelPdf.h"

#include "base/Errors.h"
#include "documents/pdf/DocumentFonts.h"
#include "documents/pdf/PdfPageSize.h"
#include "documents/pdf/QrMatrix.h"
#include "orders/labels/OrderLabelText.h"
#include "orders/labels/OrderQrPayload.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace tinctoria {

namespace {

// Sizes in PDF points (1/72 inch).
using pdf::pointsPerMm;
constexpr double pageLong = 40.0 * pointsPerMm;
constexpr double pageShort = 30.0 * pointsPerMm;
constexpr double margin = 1.0 * pointsPerMm;
// The box is 38 × 28 mm. The QR block takes 24 mm of its width, which leaves a text column of 14
// mm.
constexpr double boxWidth = pageLong - 2 * margin;
constexpr double boxHeight = pageShort - 2 * margin;
constexpr double qrBlock = 24.0 * pointsPerMm;
// Taken off on all four sides, so the code itself measures 24 - 2 × 3 = 18 mm.
constexpr double qrPadding = 3.0 * pointsPerMm;
constexpr double textGap = 3.0;
constexpr double numberPointSize = 6.0;
constexpr double ralPointSize = 8.0;
constexpr double customerPointSize = 6.0;
constexpr int ralMaxLines = 3;
constexpr int customerMaxLines = 4;
// The writer's resolution: drawing happens in its device units, fonts are sized in points by the writer itself.
constexpr int writerDpi = 1200;
// 1200 / 72 is about 16.67 device units per point. Lengths in points need this factor before
// drawing; font sizes do not.
constexpr double unitsPerPoint = writerDpi / 72.0;

const QString invalidIdText = QStringLiteral("Nieprawidłowy identyfikator zlecenia.");

QStringList labelFontFamilies()
{
    return pdf::documentFontFamilies(QStringLiteral("Nie udało się wczytać czcionki etykiety."));
}

// Keeps each line together with the font it was measured in, so that it is drawn with the metrics
// its position was worked out from.
struct TextLine {
    QString text;
    QFont font;
    double ascent = 0.0;
    double height = 0.0;
};

// The text broken into lines of at most `width` device units; lines beyond `maxLines` are left out.
QList<TextLine> wrapText(const QString& text, const QFont& font, QPaintDevice* device, double width, int maxLines)
{
    // The layout is given the target device so that line widths are measured at the writer's
    // resolution and not the screen's.
    QTextLayout layout(text, font, device);
    QTextOption option;
    // Breaks between words where possible, but inside a word that is wider than the column, which
    // would otherwise run off the label.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<TextLine> lines;
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        // An invalid line means the text is used up, so an empty text adds no further lines.
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Trimming drops the blank at which a line was broken. The height is read only after the
        // width is set, because that is what lays the line out.
        lines.append({text.mid(line.textStart(), line.textLength()).trimmed(), font, line.ascent(), line.height()});
    }
    layout.endLayout();
    return lines;
}

// The order number on one line: at its size when it fits, else smaller until it does (never larger).
TextLine numberLine(const QString& number, const QStringList& families, QPaintDevice* device, double width)
{
    QFont font = pdf::documentFont(families, numberPointSize);
    const double natural = QFontMetricsF(font, device).horizontalAdvance(number);
    // The 14 mm column is about 661 units wide, so a number measuring 882 units at 6 pt is set at
    // about 4.5 pt.
    if (natural > width && natural > 0)
        font.setPointSizeF(numberPointSize * width / natural);
    const QFontMetricsF metrics(font, device);
    return {number, font, metrics.ascent(), metrics.height()};
}

// Draws one label in the box whose top left corner is the painter's origin, in device units.
void drawLabel(QPainter& painter, const Order& order, const QString& payload, const QString& customerLine,
               const QStringList& families)
{
    const double u = unitsPerPoint;
    const QRectF box(0, 0, boxWidth * u, boxHeight * u);

    // Centred vertically: 24 mm in a height of 28 mm leaves 2 mm above and below.
    const QRectF block(0, (box.height() - qrBlock * u) / 2, qrBlock * u, qrBlock * u);
    // The white padding around the modules is the quiet zone a QR reader needs to find the code.
    painter.fillRect(block, Qt::white);
    const QRectF code = block.adjusted(qrPadding * u, qrPadding * u, -qrPadding * u, -qrPadding * u);
    painter.fillPath(qrModulesPath(encodeQr(payload.toUtf8()), code), Qt::black);

    const double columnLeft = block.right();
    const double columnWidth = box.width() - columnLeft;
    QPaintDevice* device = painter.device();
    const QList<TextLine> number{numberLine(order.number, families, device, columnWidth)};
    const QList<TextLine> ral =
        wrapText(orderLabelRalText(order), pdf::documentFont(families, ralPointSize), device, columnWidth, ralMaxLines);
    const QList<TextLine> customer =
        wrapText(customerLine, pdf::documentFont(families, customerPointSize), device, columnWidth, customerMaxLines);

    const QList<QList<TextLine>> blocks{number, ral, customer};
    // Starts with the two gaps between the three blocks. The loop below also adds a gap after the
    // last block, but nothing is drawn after it.
    double height = 2 * textGap * u;
    for (const QList<TextLine>& lines : blocks) {
        for (const TextLine& line : lines)
            height += line.height;
    }
    double y = (box.height() - height) / 2;
    painter.setPen(Qt::black);
    for (const QList<TextLine>& lines : blocks) {
        for (const TextLine& line : lines) {
            painter.setFont(line.font);
            // drawText takes the baseline, while y is the top of the line, hence the ascent.
            painter.drawText(QPointF(columnLeft, y + line.ascent), line.text);
            y += line.height;
        }
        y += textGap * u;
    }
}

} // namespace

QByteArray buildOrderLabelPdf(const QList<Order>& orders, const QString& companyId,
                              const QHash<QString, QString>& customerNames, bool rotated)
{
    QList<Order> distinct;
    QHash<QString, qsizetype> position;
    for (const Order& order : orders) {
        // The map holds each id's index in the distinct list, so A, B and a second A give the
        // second A followed by B.
        if (const auto found = position.constFind(order.id); found != position.cend()) {
            distinct[*found] = order;
            continue;
        }
        position.insert(order.id, distinct.size());
        distinct.append(order);
    }
    // Counted after duplicates are merged: 101 orders with one id repeated are still accepted.
    if (distinct.isEmpty() || distinct.size() > maxLabelsPerDocument)
        throw FormatError(QStringLiteral("Wybierz od 1 do 100 zleceń."));

    const QStringList families = labelFontFamilies();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    const QSizeF page = rotated ? QSizeF(pageShort, pageLong) : QSizeF(pageLong, pageShort);
    // The page size has to be set before the painter begins, since that is when the first page is
    // started.
    pdf::setUpPdfWriter(writer, QStringLiteral("Etykiety zleceń"), page, writerDpi);
    // A bad id is found before anything is painted.
    QStringList payloads;
    for (const Order& order : distinct)
        payloads.append(buildOrderQrPayload(companyId, order.id));

    QPainter painter;
    if (!painter.begin(&writer))
        throw FormatError(QStringLiteral("Nie udało się przygotować etykiety."));
    painter.setRenderHint(QPainter::Antialiasing);
    const double u = unitsPerPoint;
    for (qsizetype i = 0; i < distinct.size(); ++i) {
        // The writer already has its first page, so a new one is started only between labels;
        // otherwise the page count checked at the end would not match.
        if (i > 0)
            writer.newPage();
        const Order& order = distinct[i];
        const auto name = customerNames.constFind(order.id);
        // A missing entry is passed on as none, which lets the text function fall back to the
        // walk-in name. An entry with an empty name does not.
        const QString customerLine =
            orderLabelTextLines(order, name == customerNames.cend() ? std::nullopt : std::optional<QString>(*name));
        // Saved and restored for each label so that the shifts and turns of one page do not add up
        // on the next.
        painter.save();
        if (rotated) {
            // The landscape label turned a quarter counter-clockwise about the portrait page's centre.
            painter.translate(pageShort * u / 2, pageLong * u / 2);
            painter.rotate(-90);
            // Moves the origin from the box's centre to its corner. Centring the 28 mm side on the
            // 30 mm page leaves the same 1 mm margin as the upright case.
            painter.translate(-boxWidth * u / 2, -boxHeight * u / 2);
        } else {
            painter.translate(margin * u, margin * u);
        }
        drawLabel(painter, order, payloads[i], customerLine, families);
        painter.restore();
    }
    // Ending the painter completes the PDF, so this must come before the bytes are moved out and
    // patched.
    painter.end();
    buffer.close();
    return pdf::withExactPageSize(std::move(bytes), page, distinct.size(),
                                  QStringLiteral("Nie udało się przygotować etykiety."));
}

QByteArray buildSingleOrderLabelPdf(const Order& order, const QString& companyId,
                                    const std::optional<QString>& customerName, bool rotated)
{
    QHash<QString, QString> names;
    names.insert(order.id, customerName ? *customerName : order.walkInName);
    return buildOrderLabelPdf({order}, companyId, names, rotated);
}

} // namespace tinctoria
