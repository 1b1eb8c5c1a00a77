#pragma once

#include "base/Clock.h"
#include "base/Instant.h"
#include "records/NamedEnums.h"
#include "records/Order.h"
#include "tracking/LocalDays.h"

#include <QString>

namespace tinctoria {

// The four orders of the "Sortowanie" selector, with fixed tie-breaks so a list never shuffles between rebuilds:
// the chosen key; then the later reception first; then the order number and then the id, both ascending by code
// unit. The deadline sorts compare calendar days and put orders without a deadline last. Negative, zero or positive.
int compareOrdersForList(const Order& a, const Order& b, OrderListSort sort, const LocalDays& days);
int compareOrdersForList(const Order& a, const Order& b, OrderListSort sort, const Instant& now = Clock::nowUtc());

// "Nowo dodane (od najnowszych)" …, the selector's labels.
QString label(OrderListSort sort);

} // namespace tinctoria
