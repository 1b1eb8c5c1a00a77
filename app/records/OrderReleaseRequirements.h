#pragma once

#include "base/Json.h"

namespace tinctoria {

// The proofs an order must have before it may be released to the customer; none by default.
struct OrderReleaseRequirements {
    bool requireQuality = false;
    bool requirePhoto = false;
    bool requireMeasurement = false;

    bool operator==(const OrderReleaseRequirements&) const = default;

    // Never fails: a flag is set only by the boolean true under its key; no map (no settings row) sets none.
    static OrderReleaseRequirements fromJson(const Json& value);
    // {"require_quality", "require_photo", "require_measurement"} in that order.
    Json toJson() const;
};

} // namespace tinctoria
