/*
 * Puts the orders of a list into the chosen sequence: a key is built from each order first, and
 * compareSortKeys then ranks two keys, giving a negative number, zero or a positive one. Both
 * steps must be given the same sort, since dueDay is filled for the deadline sorts alone. Keys
 * point into their order, which must stay alive and in place while they are used.
 */
#include "tracking/OrderSortKey.h"

namespace tinctoria {

namespace {

template<typename T>
int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Orders with a deadline first; among them by day, in the given direction.
int compareDeadlines(const std::optional<qint64>& a, const std::optional<qint64>& b, bool soonestFirst)
{
    // Days 10 and 13 give -1 with soonestFirst and 1 without; only this branch heeds the
    // direction, so undated orders stay last either way.
    if (a && b)
        return soonestFirst ? threeWay(*a, *b) : threeWay(*b, *a);
    if (a)
        return -1;
    if (b)
        return 1;
    return 0;
}

} // namespace

OrderSortKey::OrderSortKey(const Order& order, OrderListSort sort, const LocalDays& days)
    : receivedAt(order.receivedAt.microsSinceEpoch())
    , number(&order.number)
    , id(&order.id)
{
    bool byDeadline = false;
    switch (sort) {
    case OrderListSort::newest:
    case OrderListSort::oldest:
        break;
    case OrderListSort::deadlineSoonest:
    case OrderListSort::deadlineLatest:
        byDeadline = true;
        break;
    }
    if (byDeadline && order.dueAt)
        dueDay = days.dayOf(*order.dueAt).toJulianDay();
}

int compareSortKeys(const OrderSortKey& a, const OrderSortKey& b, OrderListSort sort)
{
    int byChoice = 0;
    switch (sort) {
    case OrderListSort::newest:
        byChoice = threeWay(b.receivedAt, a.receivedAt);
        break;
    case OrderListSort::oldest:
        byChoice = threeWay(a.receivedAt, b.receivedAt);
        break;
    case OrderListSort::deadlineSoonest:
        byChoice = compareDeadlines(a.dueDay, b.dueDay, true);
        break;
    case OrderListSort::deadlineLatest:
        byChoice = compareDeadlines(a.dueDay, b.dueDay, false);
        break;
    }
    if (byChoice != 0)
        return byChoice;
    // Also settles deadlines on the same day: the later reception goes first.
    if (const int byReception = threeWay(b.receivedAt, a.receivedAt); byReception != 0)
        return byReception;
    if (const int byNumber = a.number->compare(*b.number); byNumber != 0)
        return byNumber;
    return a.id->compare(*b.id);
}

} // namespace tinctoria
