/*
 * Builds the protocol for receiving or releasing an order, from the company name down to the
 * places for two signatures. orderProtocolBody assembles the flow from the helpers and gets the
 * date as finished text, so its result depends on its arguments alone; buildOrderProtocolPdf adds
 * the current date, the title and the margins and has the file written. The wheel renovation flag
 * runs through the helpers: it removes the area from the details and the table and changes how the
 * work is described.
 */
#include "documents/pdf/OrderProtocolPdf.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "documents/TrimmedDecimal.h"
#include "documents/pdf/PdfDocument.h"

namespace tinctoria {

namespace pdf {

namespace {

// The page format's own margins: 2 cm on every side.
constexpr double protocolPageMargin = 20.0 * pointsPerMm;
constexpr double lineGap = 3.0;

TextStyle plain() { return TextStyle{12.0}; }

// The layers are listed from the bottom coat up. Primer and clearcoat without a topcoat give
// "Warstwy: podkład → lakier (klar)"; with no layer at all the label stands alone.
QString layersText(const Order& order)
{
    QStringList layers;
    if (order.requiresPrimer)
        layers.append(QStringLiteral("podkład"));
    if (order.requiresTopcoat)
        layers.append(QStringLiteral("farba nawierzchniowa"));
    if (order.requiresClearcoat)
        layers.append(QStringLiteral("lakier (klar)"));
    return QStringLiteral("Warstwy: ") + layers.join(QStringLiteral(" → "));
}

// The lines between the rule and the elements, each printed only when it applies.
QStringList detailLines(const Customer& customer, const Order& order)
{
    const bool wheels = order.isWheelRenovation;
    QStringList lines{QStringLiteral("Klient: ") + customer.name};
    if (!customer.phone.isEmpty())
        lines.append(QStringLiteral("Telefon: ") + customer.phone);
    // The table for wheels has no area column, so a missing area is not reported for them.
    if (!wheels && order.isAreaIncomplete())
        lines.append(QStringLiteral("Powierzchnia do uzupełnienia"));
    if (order.isQuoteIncomplete())
        lines.append(QStringLiteral("Wycena do uzupełnienia"));
    if (wheels)
        lines.append(QStringLiteral("Renowacja felg — jedna cena za sztukę, zaznaczone czynności w cenie usługi."));
    // For wheels, surface preparation is printed as stripping. Both flags share one condition, so
    // a wheel order with both set gets the line once, and the `!wheels` test further down keeps
    // the same flag from being printed a second time.
    if (order.requiresStripping || (wheels && order.requiresSurfacePreparation))
        lines.append(QStringLiteral("Zakres: odlakierowywanie felg"));
    if (order.requiresCncTurning)
        lines.append(QStringLiteral("Zakres: toczenie CNC"));
    if (order.requiresSandblasting)
        lines.append(QStringLiteral("Zakres: piaskowanie"));
    if (!wheels && order.requiresSurfacePreparation)
        lines.append(QStringLiteral("Zakres: przygotowanie / szlifowanie"));
    lines.append(layersText(order));
    if (!customer.taxId.isEmpty())
        lines.append(QStringLiteral("NIP: ") + customer.taxId);
    if (!customer.address.isEmpty())
        lines.append(QStringLiteral("Adres: ") + customer.address);
    return lines;
}

Table itemsTable(const Order& order)
{
    Table table;
    QList<Cell> header{textCell(QStringLiteral("Element"), TextStyle{12.0, true}),
                       textCell(QStringLiteral("Ilość"), TextStyle{12.0, true})};
    // orderProtocolItemRow leaves out the area under the same condition. The two must change
    // together, or cells and headings no longer line up: three columns for wheels, four otherwise.
    if (!order.isWheelRenovation)
        header.append(textCell(QStringLiteral("Powierzchnia"), TextStyle{12.0, true}));
    header.append(textCell(QStringLiteral("Kolor"), TextStyle{12.0, true}));
    // The count has to be taken before the header is moved into the table on the next line.
    table.columns = QList<Column>(header.size(), Column::content());
    table.header = std::move(header);
    // An order without a list of items describes a single item in its own fields. Copying them
    // into a temporary item lets both cases share the same row function.
    if (order.items.isEmpty()) {
        OrderItem own;
        own.name = order.itemName;
        own.quantity = order.quantity;
        own.areaM2 = order.areaM2;
        own.ralColor = order.ralColor;
        table.rows.append(orderProtocolItemRow(order, own));
    }
    for (const OrderItem& item : order.items)
        table.rows.append(orderProtocolItemRow(order, item));
    return table;
}

// An unruled table of two equal columns sets the signatures side by side, the second aligned to
// the right edge.
Table signatureRow()
{
    Table row;
    row.columns = {Column::flexible(), Column::flexible()};
    row.ruled = false;
    row.padding = 0.0;
    row.rows = {{textCell(QStringLiteral("Podpis lakierni: ____________________"), plain()),
                 textCell(QStringLiteral("Podpis klienta: ____________________"), plain(), Qt::AlignRight)}};
    return row;
}

} // namespace

QList<Cell> orderProtocolItemRow(const Order& order, const OrderItem& item)
{
    QList<Cell> cells{textCell(item.name, plain()),
                      textCell(QString::number(item.quantity) + QStringLiteral(" szt."), plain())};
    // Two decimals with a point, whatever the system's locale: 1.5 becomes "1.50 m²".
    if (!order.isWheelRenovation)
        cells.append(textCell(QString::number(item.areaM2, 'f', 2) + QStringLiteral(" m²"), plain()));
    // The requirement decides, not the stored colour: a colour left on an item is not printed when
    // the order has no topcoat.
    cells.append(textCell(order.requiresTopcoat ? item.ralColor : QStringLiteral("Bez malowania kolorem"), plain()));
    return cells;
}

PdfFlow orderProtocolBody(const QString& companyName, const Customer& customer, const Order& order, bool isRelease,
                          const QString& date)
{
    PdfFlow flow;
    flow.text(companyName, TextStyle{13.0});
    flow.gap(4.0);
    flow.text(isRelease ? QStringLiteral("Protokół wydania") : QStringLiteral("Protokół przyjęcia"),
              TextStyle{24.0, true});
    flow.gap(4.0);
    flow.text(order.number + QStringLiteral(" • ") + date, plain());
    flow.gap(8.0);
    flow.rule(1.0);
    flow.gap(10.0);
    for (const QString& line : detailLines(customer, order)) {
        flow.text(line, plain());
        flow.gap(lineGap);
    }
    flow.gap(10.0);
    flow.table(itemsTable(order));
    flow.gap(12.0);
    // Tests whether a weight is present, not its value. A missing weight drops the line, while
    // empty notes are printed as "brak".
    if (order.weightKg) {
        flow.text(QStringLiteral("Waga całego zlecenia: ") + formatTrimmedDecimal(*order.weightKg)
                      + QStringLiteral(" kg"),
                  plain());
        flow.gap(lineGap);
    }
    flow.text(QStringLiteral("Uwagi: ") + (order.notes.isEmpty() ? QStringLiteral("brak") : order.notes), plain());
    // Leaves room above the dotted places for signing by hand.
    flow.gap(50.0);
    flow.table(signatureRow());
    return flow;
}

} // namespace pdf

QCoro::Task<QByteArray> buildOrderProtocolPdf(QString companyName, Customer customer, Order order, bool isRelease)
{
    pdf::PdfDocument file;
    file.title =
        (isRelease ? QStringLiteral("Protokół wydania ") : QStringLiteral("Protokół przyjęcia ")) + order.number;
    file.margins =
        QMarginsF(pdf::protocolPageMargin, pdf::protocolPageMargin, pdf::protocolPageMargin, pdf::protocolPageMargin);
    // The date is the local day on which the PDF is built, not one stored in the order, so
    // building the protocol again later prints the later day.
    file.body =
        pdf::orderProtocolBody(companyName, customer, order, isRelease, formatDatePl(isoDateString(Clock::nowLocal())));
    co_return pdf::writePdfDocument(file);
}

} // namespace tinctoria
