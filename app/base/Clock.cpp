/*
 * Answers the current time from one process-wide slot that may hold a fixed moment, and from the
 * system clock while that slot is empty.
 */
#include "base/Clock.h"

#include <chrono>

namespace tinctoria {

namespace {
std::optional<Instant>& fixedNow()
{
    static std::optional<Instant> value;
    return value;
}
} // namespace

Instant Clock::nowUtc()
{
    if (const auto& fixed = fixedNow())
        return fixed->toUtc();
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return Instant::fromMicrosSinceEpoch(micros, true);
}

void Clock::setFixed(std::optional<Instant> fixed) { fixedNow() = fixed; }

void Clock::advanceMicros(qint64 micros)
{
    // Bound by reference, so the assignment changes the shared slot itself.
    if (auto& fixed = fixedNow())
        fixed = fixed->addMicros(micros);
}

} // namespace tinctoria
