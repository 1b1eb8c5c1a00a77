#pragma once

#include "base/Instant.h"

#include <QList>

namespace tinctoria {

// A stretch of issue dates, from one moment to another (local date-times in the screen).
struct PurchasePeriod {
    Instant from;
    Instant to;

    bool operator==(const PurchasePeriod&) const = default;
};

// The first day of the month `months` - 1 months before the month of `now`, 00:00 local, to the day of `now`
// 23:59:59 local. Any count other than 1, 2 or 3 throws std::invalid_argument.
PurchasePeriod purchaseMonthsPeriod(int months, const Instant& now);

// The period cut into windows of at most 31 calendar days (a window ends 30 days after its first day at the
// latest), each from local midnight of its first day to local midnight of its last. A period that starts after it
// ends, or whose first and last day are 93 or more days apart, fails with "Wybierz okres do 3 miesięcy (maksymalnie
// 93 dni).". Days are counted on the calendar, so a clock change inside the period changes nothing.
QList<PurchasePeriod> purchaseRangeWindows(const PurchasePeriod& period);

} // namespace tinctoria
