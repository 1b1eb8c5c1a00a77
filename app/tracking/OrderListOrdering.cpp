/*
 * Compares two orders by building a sort key for each and comparing the keys under the same sort,
 * and gives each sort its label.
 */
#include "tracking/OrderListOrdering.h"

#include "tracking/OrderSortKey.h"

namespace tinctoria {

int compareOrdersForList(const Order& a, const Order& b, OrderListSort sort, const LocalDays& days)
{
    return compareSortKeys(OrderSortKey(a, sort, days), OrderSortKey(b, sort, days), sort);
}

int compareOrdersForList(const Order& a, const Order& b, OrderListSort sort, const Instant& now)
{
    // The days are worked out anew on every call. Sorting a whole list with the overload above and
    // one LocalDays builds them once and gives each comparison the same days.
    return compareOrdersForList(a, b, sort, LocalDays(now));
}

QString label(OrderListSort sort)
{
    switch (sort) {
    case OrderListSort::newest:
        return QStringLiteral("Nowo dodane (od najnowszych)");
    case OrderListSort::oldest:
        return QStringLiteral("Najstarsze przyjęcie");
    case OrderListSort::deadlineSoonest:
        return QStringLiteral("Najbliższy termin realizacji");
    case OrderListSort::deadlineLatest:
        return QStringLiteral("Najdalszy termin realizacji");
    }
    return {};
}

} // namespace tinctoria
