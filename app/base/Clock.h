#pragma once

#include "base/Instant.h"

#include <optional>

namespace tinctoria {

// The one source of "now". Tests fix it; everything else reads it instead of asking the system directly.
class Clock {
public:
    static Instant nowUtc();
    static Instant nowLocal() { return nowUtc().toLocal(); }
    // Fixes the time for tests; std::nullopt returns to the system clock.
    static void setFixed(std::optional<Instant> fixed);
    // Moves a fixed clock on; no effect on the system clock.
    static void advanceMicros(qint64 micros);
};

} // namespace tinctoria
