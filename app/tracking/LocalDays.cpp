#include "tracking/LocalDays.h"

#include <QDateTime>

namespace tinctoria {

namespace {

constexpr qint64 microsPerDay = 86'400'000'000LL;

} // namespace

LocalDays::LocalDays(const Instant& now)
{
    const QDateTime local = now.toLocal().toDateTime();
    m_today = local.date();
    m_offsetMicros = qint64(local.offsetFromUtc()) * 1'000'000;
}

qint64 LocalDays::startOf(QDate day) const
{
    const auto it = m_starts.constFind(day.toJulianDay());
    if (it != m_starts.constEnd())
        return it.value();
    const qint64 start = day.startOfDay(Qt::LocalTime).toMSecsSinceEpoch() * 1000;
    m_starts.insert(day.toJulianDay(), start);
    return start;
}

QDate LocalDays::dayOf(const Instant& moment) const
{
    const qint64 micros = moment.microsSinceEpoch();
    // Today's offset gives the right day except within an hour or so of midnight on the other side of a clock
    // change; the two comparisons below put such a guess right.
    QDate day = QDate(1970, 1, 1).addDays(floorDiv(micros + m_offsetMicros, microsPerDay));
    if (!day.isValid())
        return day;
    while (micros < startOf(day))
        day = day.addDays(-1);
    while (micros >= startOf(day.addDays(1)))
        day = day.addDays(1);
    return day;
}

} // namespace tinctoria
