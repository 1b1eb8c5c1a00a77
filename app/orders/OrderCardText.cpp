/*
 * Composes the wording of an order card from the order, the related facts, the viewer's rights and
 * the local calendar. describeOrderCard fills one OrderCardText from top to bottom, and a part
 * that does not apply keeps its default value. Two conditions recur: amounts appear only with the
 * price right, and a wheel renovation shows one price instead of an area and separate services.
 * The amounts come from the order as stored or from the pricing functions; nothing is written
 * back.
 */
#include "orders/OrderCardText.h"

#include "documents/TrimmedDecimal.h"
#include "orders/DeadlineDistance.h"
#include "orders/PricingPaintPlan.h"
#include "records/OrderPricing.h"
#include "tracking/OrderOverdue.h"

namespace tinctoria {

namespace {

QString dayText(QDate day) { return day.toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

// QString::number ignores the user's locale, so 1234.5 reads "1234.50", with a dot and no
// grouping.
QString formatCardAmount(double amount) { return QString::number(amount, 'f', 2); }

// The first match wins: own production, then a customer record with a name, then the walk-in name.
// A customer record with an empty name falls through to the later choices.
QString orderCardCustomerName(const Order& order, const std::optional<Customer>& customer)
{
    if (order.isInternal)
        return QStringLiteral("Produkcja własna");
    if (customer && !customer->name.isEmpty())
        return customer->name;
    if (order.isWalkIn())
        return order.walkInName;
    return QStringLiteral("Nieznany klient");
}

OrderCardText describeOrderCard(const Order& order, const OrderCardFacts& facts, const OrderCardRights& rights,
                                const LocalDays& days)
{
    OrderCardText text;
    const bool prices = rights.canViewPrices;
    text.title = order.number + QStringLiteral(" • ") + order.itemName;
    // Builds, for example, "Jan • 12 szt. • 3.50 m²"; a wheel renovation ends after the pieces
    // because its area is not used.
    text.customerLine = orderCardCustomerName(order, facts.customer) + QStringLiteral(" • ")
                        + QString::number(order.quantity) + QStringLiteral(" szt.");
    if (!order.isWheelRenovation)
        text.customerLine += QStringLiteral(" • ") + QString::number(order.areaM2, 'f', 2) + QStringLiteral(" m²");
    // A colour needs a top coat. The finish is taken from the first item and stands for the whole
    // card.
    if (order.requiresTopcoat && !order.ralColor.isEmpty()) {
        text.colour = order.ralColor;
        text.colourFinish = order.items.isEmpty() ? QString() : order.items.first().finish;
    }
    text.contactPanel = !order.isInternal;

    if (order.isWalkIn())
        text.badges.append(QStringLiteral("Klient jednorazowy"));
    if (!order.isWheelRenovation && order.isAreaIncomplete())
        text.badges.append(QStringLiteral("Powierzchnia do uzupełnienia"));
    // Hidden without the price right, unlike the area badge, since it speaks about the quote.
    if (prices && order.isQuoteIncomplete())
        text.badges.append(QStringLiteral("Wycena do uzupełnienia"));

    if (facts.assignment)
        text.assignedTo = QStringLiteral("Odpowiedzialny: ") + facts.assignment->assignedName;
    if (!order.coatingMeasurements.isEmpty())
        text.measurements = QStringLiteral("Pomiary powłoki (%1)").arg(order.coatingMeasurements.size());

    text.serviceScope = serviceScopeRows(order, facts.powders);
    // With a price of 800 per set and VAT added this reads "Jedna cena za całą usługę: 800.00
    // zł/kompl. (4 felgi) netto".
    if (order.isWheelRenovation && !order.isInternal && prices) {
        const QString unit =
            order.isPricedPerWheelSet() ? QStringLiteral("zł/kompl. (4 felgi)") : QStringLiteral("zł/szt.");
        const QString tax = order.addVat ? QStringLiteral("netto") : QStringLiteral("(bez doliczania VAT)");
        text.wheelPrice = QStringLiteral("Jedna cena za całą usługę: ") + formatCardAmount(order.paintingPricePerItem)
                          + QLatin1Char(' ') + unit + QLatin1Char(' ') + tax;
    }
    // The plan depends on the stock, the coating records and the company's norms, not on the price
    // right, so these lines are shown to members who see no prices too.
    const QList<PaintPlanRow> plan =
        plannedPaintUsage(order, facts.powders, facts.coatingRecords, facts.powderKgPerM2, facts.powderKgPerWheel);
    for (const PaintPlanRow& row : plan)
        text.paintWarnings.append(describePaintAvailability(row));

    // Lines follow a fixed order, and the clear coat's names the layer without a price. A wheel
    // renovation has none, as its single price above covers the scope.
    if (!order.isWheelRenovation && prices) {
        if (order.requiresSurfacePreparation)
            text.serviceLines.append(
                {ServiceLineKind::surfacePreparation,
                 QStringLiteral("Przygotowanie / szlifowanie • ") + surfacePreparationPriceText(order)});
        if (order.requiresSandblasting)
            text.serviceLines.append(
                {ServiceLineKind::sandblasting, QStringLiteral("Piaskowanie • ") + sandblastingPriceText(order)});
        if (order.requiresClearcoat)
            text.serviceLines.append({ServiceLineKind::clearcoat, QStringLiteral("Trzecia warstwa: lakier (klar)")});
        if (order.requiresPrimer)
            text.serviceLines.append({ServiceLineKind::primer, QStringLiteral("Podkład • ") + primerPriceText(order)});
    }

    // A gross value of 0 hides the payment badge as well as the price, so an order not yet priced
    // never appears as paid or due.
    const bool money = !order.isInternal && prices && order.revenueGross > 0;
    if (money) {
        // With VAT both amounts appear, such as net 100.00 and gross 123.00. Without it the single
        // stored amount is shown as the net price.
        if (order.addVat)
            text.priceLine = QStringLiteral("Netto: ") + formatCardAmount(netTotal(order))
                             + QStringLiteral(" zł • Brutto: ") + formatCardAmount(order.revenueGross)
                             + QStringLiteral(" zł");
        else
            text.priceLine =
                QStringLiteral("Cena netto: ") + formatCardAmount(order.revenueGross) + QStringLiteral(" zł");
        // Any status other than "paid" shows what is still outstanding, so a partly paid order
        // shows the rest and not the full price.
        if (order.paymentStatus == QLatin1String("paid"))
            text.payment = PaymentBadge{QStringLiteral("✓ ZAPŁACONO"), true};
        else
            text.payment = PaymentBadge{QStringLiteral("DO ZAPŁATY: ") + formatCardAmount(order.outstandingAmount())
                                            + QStringLiteral(" zł"),
                                        false};
    }
    if (order.weightKg)
        text.weightLine =
            QStringLiteral("Waga całego zlecenia: ") + formatTrimmedDecimal(*order.weightKg) + QStringLiteral(" kg");

    // The stored instant becomes a calendar day through days, the same source the deadline uses,
    // so both dates on the card follow one local calendar.
    const QString received = dayText(days.dayOf(order.receivedAt));
    const QString acceptedBy = order.acceptedByName.trimmed();
    // Both branches are made QString explicitly because Qt's string builder, when enabled, gives
    // concatenations of different parts different types, which a conditional expression cannot
    // combine.
    text.acceptedLine = acceptedBy.isEmpty()
                            ? QString(QStringLiteral("Przyjęto ") + received)
                            : QString(QStringLiteral("Przyjął: ") + acceptedBy + QStringLiteral(" • ") + received);
    // Without a due date the overdue flag and the line keep their defaults. The flag is set first
    // because the line's prefix depends on it.
    if (order.dueAt) {
        text.deadlineOverdue = isOrderOverdue(order, days);
        text.deadlineLine = (text.deadlineOverdue ? QStringLiteral("OPÓŹNIONE • ") : QString())
                            + formatDeadlineDistance(*order.dueAt, days) + QStringLiteral(" • ")
                            + dayText(days.dayOf(*order.dueAt));
    }
    return text;
}

} // namespace tinctoria
