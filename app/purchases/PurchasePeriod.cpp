/*
 * Works out calendar periods in local time: one of whole months up to the present day, and the
 * cutting of a chosen period into consecutive windows. Instants are turned into local dates first
 * and counted as dates, so the hours in them don't shift the result.
 */
#include "purchases/PurchasePeriod.h"

#include "base/Errors.h"

#include <QDate>

#include <stdexcept>

namespace tinctoria {

namespace {

// Compared with the distance between the first and last day: 1 January to 3 April 2025 is 92 days
// apart and passes, 4 April is refused.
constexpr int longestPeriodDays = 93;
constexpr int windowDays = 30;

Instant localMidnight(const QDate& day) { return *Instant::fromLocalFields(day.year(), day.month(), day.day()); }

QDate localDay(const Instant& value) { return value.toLocal().toDateTime().date(); }

} // namespace

PurchasePeriod purchaseMonthsPeriod(int months, const Instant& now)
{
    if (months < 1 || months > 3)
        throw std::invalid_argument("months must be 1, 2 or 3");
    const QDate today = localDay(now);
    // Stepping back from the first of the month avoids day clamping: 3 months on 31 May start on 1
    // March.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-(months - 1));
    return {localMidnight(first), *Instant::fromLocalFields(today.year(), today.month(), today.day(), 23, 59, 59)};
}

QList<PurchasePeriod> purchaseRangeWindows(const PurchasePeriod& period)
{
    const QDate from = localDay(period.from);
    const QDate to = localDay(period.to);
    if (from > to || from.daysTo(to) >= longestPeriodDays)
        throw StateError(QStringLiteral("Wybierz okres do 3 miesięcy (maksymalnie 93 dni)."));
    QList<PurchasePeriod> windows;
    for (QDate start = from; start <= to;) {
        const QDate end = std::min(to, start.addDays(windowDays));
        windows.append({localMidnight(start), localMidnight(end)});
        // Windows share no day: 1 January to 10 February gives 1 to 31 January, then 1 to 10
        // February.
        start = end.addDays(1);
    }
    return windows;
}

} // namespace tinctoria
