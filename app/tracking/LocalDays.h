#pragma once

#include "base/Instant.h"

#include <QDate>
#include <QHash>

namespace tinctoria {

// Calendar days in local time for one computation of a list: today, tomorrow and the week limit fixed once, and the
// local day of any moment.
//
// Days are whole calendar days, not 24-hour steps: across a change to or from summer time a day lasts 23 or 25
// hours. A moment's day is found by comparing it with local midnights, which are remembered for the computation, so
// thousands of orders cost a few look-ups each rather than a time-zone conversion each. This relies on local dates
// never going backwards as time goes on, which holds wherever the clocks change away from midnight.
class LocalDays {
public:
    explicit LocalDays(const Instant& now);

    QDate today() const noexcept { return m_today; }
    QDate tomorrow() const { return m_today.addDays(1); }
    // The first day past the "7 dni" chip: today and the six following days are inside it.
    QDate weekLimit() const { return m_today.addDays(7); }

    // Microseconds since the epoch of the day's first local moment (local midnight, or the first moment after a
    // clock change that skips midnight).
    qint64 startOf(QDate day) const;
    // The local calendar day of the moment, whatever zone the instant is held in.
    QDate dayOf(const Instant& moment) const;

private:
    QDate m_today;
    qint64 m_offsetMicros = 0;              // the current distance of local time from UTC, for a first guess of a day
    mutable QHash<qint64, qint64> m_starts; // Julian day → startOf
};

} // namespace tinctoria
