/*
 * Maps the three release flags to and from a JSON map with the same keys in both directions.
 */
#include "records/OrderReleaseRequirements.h"

namespace tinctoria {

OrderReleaseRequirements OrderReleaseRequirements::fromJson(const Json& value)
{
    if (!value.is_object())
        return {};
    // Filled by position, so reordering the struct's fields would silently swap the flags.
    return {json::isTrue(value, "require_quality"), json::isTrue(value, "require_photo"),
            json::isTrue(value, "require_measurement")};
}

Json OrderReleaseRequirements::toJson() const
{
    json::MapBuilder out(3);
    out.add("require_quality", requireQuality);
    out.add("require_photo", requirePhoto);
    out.add("require_measurement", requireMeasurement);
    return out.take();
}

} // namespace tinctoria
