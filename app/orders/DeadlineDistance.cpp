/*
 * Counts the local calendar days to a deadline and puts the count into Polish words, with separate
 * wording for past, today and tomorrow.
 */
#include "orders/DeadlineDistance.h"

namespace tinctoria {

qint64 deadlineDayDistance(const Instant& deadline, const LocalDays& days)
{
    return days.today().daysTo(days.dayOf(deadline));
}

QString formatDeadlineDistance(const Instant& deadline, const LocalDays& days)
{
    const qint64 distance = deadlineDayDistance(deadline, days);
    // The sign is turned for display: a distance of -3 reads "Po terminie o 3 dni".
    if (distance < 0)
        return QStringLiteral("Po terminie o %1 dni").arg(-distance);
    if (distance == 0)
        return QStringLiteral("Termin dzisiaj");
    if (distance == 1)
        return QStringLiteral("Termin jutro");
    return QStringLiteral("Termin za %1 dni").arg(distance);
}

QString formatDeadlineDistance(const Instant& deadline, const Instant& now)
{
    return formatDeadlineDistance(deadline, LocalDays(now));
}

} // namespace tinctoria
