/*
 * Proposes invoice lines from an order's services and prices. A wheel order takes its own short
 * path and returns at once. Any other order is asked for painting first, then for each extra
 * service it requires, and each goes through a helper that picks the quantity, unit and price
 * matching its billing mode. Only when that leaves the list empty is a single line for the whole
 * order made from its gross revenue.
 */
#include "invoices/editor/OrderDefaultLines.h"

#include "base/MoneyUnits.h"
#include "invoices/model/OrderInvoiceLines.h"

namespace tinctoria {

namespace {

// A service billed by the hour or by the area.
void addHourOrAreaLine(QList<InvoiceLine>& lines, const Order& order, const QString& name, const QString& mode,
                       double hours, double hourlyRate, double pricePerM2, const QString& vat)
{
    // Any mode other than "hour", an empty or unknown one included, is billed by area; hours and
    // the hourly rate are then ignored.
    if (mode == u"hour")
        addOrderDefaultLine(lines, order, name, hours, QStringLiteral("godz."), hourlyRate, vat);
    else
        addOrderDefaultLine(lines, order, name, order.areaM2, QStringLiteral("m²"), pricePerM2, vat);
}

// A service billed by the piece or by the area.
void addItemOrAreaLine(QList<InvoiceLine>& lines, const Order& order, const QString& name, const QString& mode,
                       double pricePerItem, double pricePerM2, const QString& vat)
{
    // Here too the area is the fallback: only the exact text "item" bills the order's quantity by
    // the piece.
    if (mode == u"item")
        addOrderDefaultLine(lines, order, name, double(order.quantity), QStringLiteral("szt."), pricePerItem, vat);
    else
        addOrderDefaultLine(lines, order, name, order.areaM2, QStringLiteral("m²"), pricePerM2, vat);
}

} // namespace

QList<InvoiceLine> orderDefaultLines(const Order& order, const QString& vat)
{
    QList<InvoiceLine> lines;
    if (order.isWheelRenovation) {
        // The unit has to follow the same per-set choice that the order's pricing makes, as the
        // quantity comes from billedQuantity() and not from the plain piece count.
        const bool perSet = order.isPricedPerWheelSet();
        addOrderDefaultLine(lines, order, QStringLiteral("Renowacja felg — ") + order.itemName, order.billedQuantity(),
                            perSet ? QStringLiteral("kompl.") : QStringLiteral("szt."), order.paintingPricePerItem,
                            vat);
        // Returns even with an empty list, so a wheel order never reaches the whole-order line
        // below.
        return lines;
    }
    const QString painting = QStringLiteral("Malowanie proszkowe — ") + order.itemName;
    addItemOrAreaLine(lines, order, painting, order.paintingBillingMode, order.paintingPricePerItem,
                      order.paintingPricePerM2, vat);
    if (order.requiresSurfacePreparation)
        addHourOrAreaLine(lines, order, QStringLiteral("Przygotowanie elementów"), order.surfacePreparationBillingMode,
                          order.surfacePreparationHours, order.surfacePreparationHourlyRate,
                          order.surfacePreparationPricePerM2, vat);
    if (order.requiresSandblasting)
        addHourOrAreaLine(lines, order, QStringLiteral("Piaskowanie"), order.sandblastingBillingMode,
                          order.sandblastingHours, order.sandblastingHourlyRate, order.sandblastingPricePerM2, vat);
    if (order.requiresPrimer)
        addItemOrAreaLine(lines, order, QStringLiteral("Malowanie podkładem"), order.primerBillingMode,
                          order.primerPricePerItem, order.primerPricePerM2, vat);
    if (order.requiresClearcoat)
        addItemOrAreaLine(lines, order, QStringLiteral("Lakier bezbarwny (klar)"), order.clearcoatBillingMode,
                          order.clearcoatPricePerItem, order.clearcoatPricePerM2, vat);
    // Painting is offered for every order that gets this far, so an empty list means that neither
    // it nor a required extra produced a line.
    if (!lines.isEmpty())
        return lines;

    InvoiceLine whole;
    whole.name = painting;
    // Quantities are scaled, 1000 being one unit, so the line's total is its price taken once.
    whole.quantity = 1000;
    whole.unit = QStringLiteral("usł.");
    // The price is held in grosze: a revenue of 120.50 becomes 12050. It already contains the tax,
    // which is why the price mode below must be "gross".
    whole.price = moneyToMinorUnits(order.revenueGross);
    whole.vat = vat.isEmpty() ? QStringLiteral("23") : vat;
    whole.discountBps = 0;
    whole.priceMode = QStringLiteral("gross");
    return {whole};
}

} // namespace tinctoria
