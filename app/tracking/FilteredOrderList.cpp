/*
 * Picks the orders that pass a predicate and sorts them, recording positions in the shared list
 * rather than copies of orders. Both filterAndSortOrders overloads build one LocalDays from `now`
 * and give it to the predicate and the sort keys, so filtering and sorting work from the same day.
 * They differ in where the searched text comes from; filterAndSort does the rest.
 */
#include "tracking/FilteredOrderList.h"

#include "tracking/LocalDays.h"
#include "tracking/OrderSortKey.h"

#include <algorithm>
#include <vector>

namespace tinctoria {

QList<Order> FilteredOrderList::firstRows(qsizetype visibleCount) const
{
    // A count below 0 gives no rows and one past the end gives them all, so at(i) stays within
    // `rows`.
    const qsizetype shown = std::clamp<qsizetype>(visibleCount, 0, count());
    QList<Order> out;
    out.reserve(shown);
    for (qsizetype i = 0; i < shown; ++i)
        out.append(at(i));
    return out;
}

namespace {

template<typename Passes>
FilteredOrderList filterAndSort(const QList<Order>& orders, const OrderListPredicate& predicate, OrderListSort sort,
                                const LocalDays& days, Passes passes)
{
    FilteredOrderList out;
    out.source = orders;
    if (predicate.matchesNothing())
        return out;
    std::vector<std::pair<OrderSortKey, qsizetype>> passed;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const Order& order = orders.at(i);
        if (!passes(i, order))
            continue;
        passed.emplace_back(OrderSortKey(order, sort, days), i);
        out.totalAreaM2 += order.areaM2;
    }
    // std::sort keeps no order among ties, so orders whose keys compare as 0 may land either way
    // round; a fixed order has to come from compareSortKeys.
    std::sort(passed.begin(), passed.end(),
              [sort](const auto& a, const auto& b) { return compareSortKeys(a.first, b.first, sort) < 0; });
    out.rows.reserve(qsizetype(passed.size()));
    for (const auto& entry : passed)
        out.rows.append(entry.second);
    return out;
}

} // namespace

FilteredOrderList filterAndSortOrders(const QList<Order>& orders, bool canViewPrices,
                                      const CustomerTextOf& customerName, const CustomerTextOf& customerPhone,
                                      const OrderListFilter& filter, bool ownProduction, OrderListSort sort,
                                      const Instant& now)
{
    const LocalDays days(now);
    const OrderListPredicate predicate(filter, ownProduction, canViewPrices, customerName, customerPhone, days);
    return filterAndSort(orders, predicate, sort, days,
                         [&predicate](qsizetype, const Order& order) { return predicate.matches(order); });
}

FilteredOrderList filterAndSortOrders(const QList<Order>& orders, const OrderSearchTexts& texts, bool canViewPrices,
                                      const OrderListFilter& filter, bool ownProduction, OrderListSort sort,
                                      const Instant& now)
{
    const LocalDays days(now);
    const OrderListPredicate predicate(filter, ownProduction, canViewPrices, {}, {}, days);
    return filterAndSort(orders, predicate, sort, days, [&predicate, &texts](qsizetype i, const Order& order) {
        // Position i ties an order to its text, so `texts` must follow this same list in the same
        // order; otherwise an order would be judged by another's text.
        return predicate.matches(order, texts.textOf(i));
    });
}

} // namespace tinctoria
