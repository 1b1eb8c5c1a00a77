#pragma once

#include "base/Clock.h"
#include "base/Instant.h"
#include "tracking/LocalDays.h"

#include <QString>

namespace tinctoria {

// Whole calendar days from today's local date to the deadline's local date: 1 for any moment of tomorrow, -1 for
// any moment of yesterday, whatever the hour and across a change of summer time.
qint64 deadlineDayDistance(const Instant& deadline, const LocalDays& days);

// "Termin dzisiaj", "Termin jutro", "Termin za <n> dni" or "Po terminie o <n> dni".
QString formatDeadlineDistance(const Instant& deadline, const LocalDays& days);
QString formatDeadlineDistance(const Instant& deadline, const Instant& now = Clock::nowUtc());

} // namespace tinctoria
