/*
 * Decides whether an order is overdue by comparing days, not moments, and counts the overdue
 * orders of one kind of list.
 */
#include "tracking/OrderOverdue.h"

#include "base/Clock.h"

#include <QDateTime>

namespace tinctoria {

bool isOrderOverdue(const Order& order, const LocalDays& days)
{
    if (!order.dueAt || order.status == OrderStatus::collected)
        return false;
    const Instant& due = *order.dueAt;
    // A moment held in UTC counts by its UTC date. Any other is compared with the start of today,
    // so an order due today at 00:00 is not overdue yet.
    if (due.isUtc())
        return due.toDateTime().date() < days.today();
    return due.microsSinceEpoch() < days.startOf(days.today());
}

bool isOrderOverdue(const Order& order) { return isOrderOverdue(order, LocalDays(Clock::nowUtc())); }

int countOverdueOrders(const QList<Order>& orders, bool ownProduction, const LocalDays& days)
{
    int count = 0;
    for (const Order& order : orders) {
        if (order.isInternal == ownProduction && isOrderOverdue(order, days))
            ++count;
    }
    return count;
}

} // namespace tinctoria
