/*
 * Builds the Polish lines for elements, deadlines and gaps on the intake screens, and the limits
 * of the deadline picker. The functions keep no state; whether areas or prices appear is decided
 * by the caller's flags, and the current time is passed in.
 */
#include "orders/OrderIntakeTexts.h"

#include "orders/DeadlineDistance.h"

#include <QDateTime>

namespace tinctoria {

QString furtherItemLine(const OrderItem& item, bool showArea)
{
    QString line = QStringLiteral("%1 szt.").arg(item.quantity);
    if (!showArea)
        return line;
    // An area of 0 means it was not filled in, so the line asks for it instead of showing 0.00 m².
    if (item.areaM2 > 0.0)
        return line + QStringLiteral(" • %1 m² łącznie").arg(item.areaM2, 0, 'f', 2);
    return line + QStringLiteral(" • powierzchnia do uzupełnienia");
}

QString itemsTotalLine(qsizetype furtherItems, qint64 totalQuantity, double totalArea, bool showArea)
{
    // The first element is not in furtherItems, so 2 further ones read "Razem: 3 pozycje".
    QString line = QStringLiteral("Razem: %1 pozycje • %2 szt.").arg(furtherItems + 1).arg(totalQuantity);
    if (showArea)
        line += QStringLiteral(" • %1 m²").arg(totalArea, 0, 'f', 2);
    return line;
}

QString itemsPricingNote(bool pricedPerPiece)
{
    return pricedPerPiece
               ? QStringLiteral("Wycena według łącznej liczby sztuk. Jedna stawka malowania dla wszystkich pozycji.")
               : QStringLiteral("Wycena według sumy powierzchni. Jedna stawka malowania dla wszystkich pozycji.");
}

QString deadlineDistanceText(const Instant& deadline, const Instant& now)
{
    return formatDeadlineDistance(deadline, now);
}

QStringList orderCardBadgeTexts(const Order& order, bool showPrices)
{
    QStringList chips;
    if (order.isWalkIn())
        chips.append(QStringLiteral("Klient jednorazowy"));
    // Rim renovations never get the area chip, even when the area is incomplete.
    if (!order.isWheelRenovation && order.isAreaIncomplete())
        chips.append(QStringLiteral("Powierzchnia do uzupełnienia"));
    if (showPrices && order.isQuoteIncomplete())
        chips.append(QStringLiteral("Wycena do uzupełnienia"));
    return chips;
}

DeadlinePickerRange deadlinePickerRange(const Instant& dueAt, const Instant& now)
{
    DeadlinePickerRange range;
    range.first = now.toLocal().toDateTime().date();
    range.last = range.first.addDays(730);
    // An overdue deadline opens the picker on today, and one 800 days ahead opens it on day 730.
    range.initial = std::clamp(dueAt.toLocal().toDateTime().date(), range.first, range.last);
    return range;
}

} // namespace tinctoria
