/*
 * Builds the text lines of the order details from the order, its customer and its elements. Net
 * amounts and rate texts come from the pricing helpers, and this code only picks, orders and
 * formats them with two decimals.
 */
#include "orders/OrderDetailsText.h"

#include "records/OrderPricing.h"

namespace tinctoria {

namespace {

QString amount(double value) { return QString::number(value, 'f', 2); }

} // namespace

QString orderDetailsCustomerLine(const Order& order, const std::optional<Customer>& customer)
{
    if (order.isInternal)
        return QStringLiteral("Produkcja własna • bez rozliczenia");
    return customer ? customer->name : QStringLiteral("Nieznany klient");
}

QStringList orderServiceLines(const Order& order, bool canViewPrices)
{
    QStringList lines;
    if (order.isWheelRenovation || !canViewPrices)
        return lines;
    if (order.requiresSurfacePreparation)
        lines.append(QStringLiteral("Przygotowanie / szlifowanie • %1 • %2 zł")
                         .arg(surfacePreparationPriceText(order), amount(surfacePreparationLineNet(order))));
    // Both texts go into one arg call, so a percent marker inside the rate text cannot be taken
    // for a placeholder.
    if (order.requiresSandblasting)
        lines.append(QStringLiteral("Piaskowanie • %1 • %2 zł")
                         .arg(sandblastingPriceText(order), amount(sandblastingLineNet(order))));
    if (order.requiresClearcoat)
        lines.append(QStringLiteral("Lakier (klar) • %1 zł").arg(amount(clearcoatLineNet(order))));
    if (order.requiresPrimer)
        lines.append(QStringLiteral("Podkład • %1 • %2 zł").arg(primerPriceText(order), amount(primerLineNet(order))));
    return lines;
}

QString orderElementSubtitle(const OrderItem& item, bool wheelOrder)
{
    // Four pieces of 1.5 m² in RAL 9005 give "4 szt. • 1.50 m² • RAL 9005"; a wheel order gives "4
    // szt. • RAL 9005".
    QString text = QString::number(item.quantity) + QStringLiteral(" szt.");
    if (!wheelOrder)
        text += QStringLiteral(" • ") + amount(item.areaM2) + QStringLiteral(" m²");
    return text + QStringLiteral(" • ") + item.ralColor;
}

} // namespace tinctoria
