#include "orders/labels/OrderLabelPdf.h"

#include "base/Errors.h"
#include "orders/labels/LabelDrawing.h"
#include "orders/labels/OrderLabelText.h"
#include "orders/labels/OrderQrPayload.h"
#include "orders/labels/QrMatrix.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace tinctoria {

namespace {

// Sizes in PDF points (1/72 inch).
constexpr double pointsPerMm = labelPointsPerMm;
constexpr double pageLong = 40.0 * pointsPerMm;
constexpr double pageShort = 30.0 * pointsPerMm;
constexpr double margin = 1.0 * pointsPerMm;
constexpr double boxWidth = pageLong - 2 * margin;
constexpr double boxHeight = pageShort - 2 * margin;
constexpr double qrBlock = 24.0 * pointsPerMm;
constexpr double qrPadding = 3.0 * pointsPerMm;
constexpr double textGap = 3.0;
constexpr double numberPointSize = 6.0;
constexpr double ralPointSize = 8.0;
constexpr double customerPointSize = 6.0;
constexpr int ralMaxLines = 3;
constexpr int customerMaxLines = 4;
constexpr int writerDpi = labelWriterDpi;
constexpr double unitsPerPoint = labelUnitsPerPoint;

const QString invalidIdText = QStringLiteral("Nieprawidłowy identyfikator zlecenia.");

// The text broken into lines of at most `width` device units; lines beyond `maxLines` are left out.
QList<LabelTextLine> wrapText(const QString& text, const QFont& font, QPaintDevice* device, double width, int maxLines)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<LabelTextLine> lines;
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append({text.mid(line.textStart(), line.textLength()).trimmed(), font, line.ascent(), line.height()});
    }
    layout.endLayout();
    return lines;
}

// Draws one label in the box whose top left corner is the painter's origin, in device units.
void drawLabel(QPainter& painter, const Order& order, const QString& payload, const QString& customerLine,
               const QString& family)
{
    const double u = unitsPerPoint;
    const QRectF box(0, 0, boxWidth * u, boxHeight * u);

    const QRectF block(0, (box.height() - qrBlock * u) / 2, qrBlock * u, qrBlock * u);
    painter.fillRect(block, Qt::white);
    const QRectF code = block.adjusted(qrPadding * u, qrPadding * u, -qrPadding * u, -qrPadding * u);
    painter.fillPath(qrModulesPath(encodeQr(payload.toUtf8()), code), Qt::black);

    const double columnLeft = block.right();
    const double columnWidth = box.width() - columnLeft;
    QPaintDevice* device = painter.device();
    const QList<LabelTextLine> number{fittedLabelLine(order.number, family, numberPointSize, device, columnWidth)};
    const QList<LabelTextLine> ral =
        wrapText(orderLabelRalText(order), labelFont(family, ralPointSize), device, columnWidth, ralMaxLines);
    const QList<LabelTextLine> customer =
        wrapText(customerLine, labelFont(family, customerPointSize), device, columnWidth, customerMaxLines);

    const QList<QList<LabelTextLine>> blocks{number, ral, customer};
    double height = 2 * textGap * u;
    for (const QList<LabelTextLine>& lines : blocks) {
        for (const LabelTextLine& line : lines)
            height += line.height;
    }
    double y = (box.height() - height) / 2;
    painter.setPen(Qt::black);
    for (const QList<LabelTextLine>& lines : blocks) {
        for (const LabelTextLine& line : lines) {
            painter.setFont(line.font);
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
        if (const auto found = position.constFind(order.id); found != position.cend()) {
            distinct[*found] = order;
            continue;
        }
        position.insert(order.id, distinct.size());
        distinct.append(order);
    }
    if (distinct.isEmpty() || distinct.size() > maxLabelsPerDocument)
        throw FormatError(QStringLiteral("Wybierz od 1 do 100 zleceń."));

    const QString family = labelFontFamily();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(writerDpi);
    writer.setCreator(QStringLiteral("Tinctoria"));
    writer.setTitle(QStringLiteral("Etykiety zleceń"));
    // The size itself is the shape: a portrait layout of a 40 × 30 mm size stays landscape.
    const QSizeF pageMm = rotated ? QSizeF(30, 40) : QSizeF(40, 30);
    writer.setPageLayout(QPageLayout(QPageSize(pageMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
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
        if (i > 0)
            writer.newPage();
        const Order& order = distinct[i];
        const auto name = customerNames.constFind(order.id);
        const QString customerLine =
            orderLabelTextLines(order, name == customerNames.cend() ? std::nullopt : std::optional<QString>(*name));
        painter.save();
        if (rotated) {
            // The landscape label turned a quarter counter-clockwise about the portrait page's centre.
            painter.translate(pageShort * u / 2, pageLong * u / 2);
            painter.rotate(-90);
            painter.translate(-boxWidth * u / 2, -boxHeight * u / 2);
        } else {
            painter.translate(margin * u, margin * u);
        }
        drawLabel(painter, order, payloads[i], customerLine, family);
        painter.restore();
    }
    painter.end();
    buffer.close();
    return withExactPageSize(std::move(bytes), rotated ? QSizeF(pageShort, pageLong) : QSizeF(pageLong, pageShort),
                             distinct.size(), QStringLiteral("Nie udało się przygotować etykiety."));
}

QByteArray buildSingleOrderLabelPdf(const Order& order, const QString& companyId,
                                    const std::optional<QString>& customerName, bool rotated)
{
    QHash<QString, QString> names;
    names.insert(order.id, customerName ? *customerName : order.walkInName);
    return buildOrderLabelPdf({order}, companyId, names, rotated);
}

} // namespace tinctoria
