#pragma once

#include "records/NamedEnums.h"
#include "records/Order.h"
#include "tracking/LocalDays.h"

#include <QString>

#include <optional>

namespace tinctoria {

// What the list order of one order depends on, taken once per order before sorting rather than at each of the
// n log n comparisons (the deadline's local day costs a calendar look-up).
struct OrderSortKey {
    OrderSortKey(const Order& order, OrderListSort sort, const LocalDays& days);

    qint64 receivedAt;
    std::optional<qint64> dueDay; // Julian day of the deadline's local calendar day; taken for the deadline sorts only
    const QString* number;
    const QString* id;
};

int compareSortKeys(const OrderSortKey& a, const OrderSortKey& b, OrderListSort sort);

} // namespace tinctoria
