#include "records/OrderReleaseRequirements.h"

namespace tinctoria {

namespace {

bool isTrue(const Json& map, const char* key)
{
    const auto it = map.find(key);
    return it != map.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

OrderReleaseRequirements OrderReleaseRequirements::fromJson(const Json& value)
{
    if (!value.is_object())
        return {};
    return {isTrue(value, "require_quality"), isTrue(value, "require_photo"), isTrue(value, "require_measurement")};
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
