#pragma once

#include "records/Order.h"
#include "tracking/LocalDays.h"

#include <QList>

namespace tinctoria {

// Not collected and due on a day before today. The due day is the date written in the due moment itself, in the
// zone it is held in (the store holds due moments in local time).
bool isOrderOverdue(const Order& order, const LocalDays& days);
// The same, with today from the clock.
bool isOrderOverdue(const Order& order);

// The number on the "Opóźnione" chip: overdue orders of one kind of list, whatever else the list filters.
int countOverdueOrders(const QList<Order>& orders, bool ownProduction, const LocalDays& days);

} // namespace tinctoria
