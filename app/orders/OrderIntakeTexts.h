#pragma once
// The lines the intake screens show about elements, deadlines and an order's gaps.

#include "base/Instant.h"
#include "records/Order.h"
#include "records/OrderItem.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tinctoria {

// "<pieces> szt." with " • <area> m² łącznie" or " • powierzchnia do uzupełnienia" when areas are shown.
QString furtherItemLine(const OrderItem& item, bool showArea);
// "Razem: <n> pozycje • <pieces> szt." and " • <area> m²" when areas are shown; `furtherItems` excludes the first.
QString itemsTotalLine(qsizetype furtherItems, qint64 totalQuantity, double totalArea, bool showArea);
// How the further elements are priced.
QString itemsPricingNote(bool pricedPerPiece);

// The distance from today to the deadline's day, in local calendar days: "Termin dzisiaj", "Termin jutro",
// "Termin za <n> dni", "Po terminie o <n> dni". The order card words deadlines the same way; one of the two goes
// once both are in.
QString deadlineDistanceText(const Instant& deadline, const Instant& now);

// The chips an order card shows about the order: a walk-in customer, a missing area, a missing price.
QStringList orderCardBadgeTexts(const Order& order, bool showPrices);

// The range of the deadline's date picker and the day it opens on.
struct DeadlinePickerRange {
    QDate first;
    QDate initial;
    QDate last;
};
DeadlinePickerRange deadlinePickerRange(const Instant& dueAt, const Instant& now);

} // namespace tinctoria
