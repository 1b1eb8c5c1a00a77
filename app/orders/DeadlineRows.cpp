/*
 * Picks the overdue and painted orders out of a list and sorts them for display by a single moment
 * each.
 */
#include "orders/DeadlineRows.h"

#include "tracking/OrderOverdue.h"

#include <algorithm>

namespace tinctoria {

namespace {

const Instant& sortKey(const Order& order) { return order.dueAt ? *order.dueAt : order.receivedAt; }

} // namespace

QList<DeadlineRow> deadlineRows(const QList<Order>& orders, const LocalDays& days)
{
    QList<DeadlineRow> rows;
    for (const Order& order : orders) {
        const bool overdue = isOrderOverdue(order, days);
        if (overdue || order.status == OrderStatus::painted)
            rows.append({order, overdue});
    }
    // The stable sort keeps orders with equal moments in the sequence they had in the input.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DeadlineRow& a, const DeadlineRow& b) { return sortKey(a.order) < sortKey(b.order); });
    return rows;
}

} // namespace tinctoria
