#pragma once

#include "records/Order.h"
#include "tracking/LocalDays.h"

#include <QList>

namespace tinctoria {

// One line of the deadlines panel: an order that is late, or painted and waiting to be collected.
struct DeadlineRow {
    Order order;
    bool overdue = false; // late wins over ready: a painted order past its day is listed as late

    bool operator==(const DeadlineRow&) const = default;
};

// Orders of both kinds that are overdue or painted, earliest first by their deadline, or by their intake when they
// have none (full moments, not days).
QList<DeadlineRow> deadlineRows(const QList<Order>& orders, const LocalDays& days);

} // namespace tinctoria
