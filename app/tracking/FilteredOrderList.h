#pragma once

#include "base/Clock.h"
#include "base/Instant.h"
#include "records/NamedEnums.h"
#include "records/Order.h"
#include "tracking/OrderListFilter.h"
#include "tracking/OrderListPredicate.h"
#include "tracking/OrderSearchText.h"

#include <QList>

namespace tinctoria {

// The orders an order list shows, in list order. It keeps the list it was computed from (Qt lists share their
// data, so this is no copy) and the positions of the orders that passed, so that filtering thousands of orders
// copies none of them. Keep it only while rendering: a store that changes its list while this still shares it has
// to copy the whole list first.
struct FilteredOrderList {
    QList<Order> source;
    QList<qsizetype> rows;    // positions in `source`
    double totalAreaM2 = 0.0; // of every order that passed, not only the rows shown

    qsizetype count() const noexcept { return rows.size(); }
    const Order& at(qsizetype index) const { return source.at(rows.at(index)); }
    // The first `visibleCount` orders: the page's rows.
    QList<Order> firstRows(qsizetype visibleCount) const;
    QList<Order> all() const { return firstRows(count()); }
};

// The orders of one kind of list that pass the filter, sorted for the list.
FilteredOrderList filterAndSortOrders(const QList<Order>& orders, bool canViewPrices,
                                      const CustomerTextOf& customerName, const CustomerTextOf& customerPhone,
                                      const OrderListFilter& filter, bool ownProduction, OrderListSort sort,
                                      const Instant& now = Clock::nowUtc());

// The same, searching texts prepared for this very list and kind (`texts.isFor` holds): what a page does while the
// user types.
FilteredOrderList filterAndSortOrders(const QList<Order>& orders, const OrderSearchTexts& texts, bool canViewPrices,
                                      const OrderListFilter& filter, bool ownProduction, OrderListSort sort,
                                      const Instant& now = Clock::nowUtc());

} // namespace tinctoria
