/*
 * Turns one history row into an OrderActivity through the json helpers; there is no writer to
 * match.
 */
#include "records/OrderActivity.h"

namespace tinctoria {

OrderActivity OrderActivity::fromRow(const Json& row)
{
    const Json& map = json::requireMap(row, "order_activity_history");
    OrderActivity activity;
    activity.orderId = json::optString(map, "order_id");
    activity.eventType = json::optNullableString(map, "event_type");
    activity.actorName = json::optNullableString(map, "actor_name");
    activity.summary = json::optNullableString(map, "summary");
    // Copied whole with no type check; a row without the key leaves the member default
    // constructed.
    if (const auto details = map.find("details"); details != map.end())
        activity.details = *details;
    activity.createdAt = json::optNullableString(map, "created_at");
    return activity;
}

} // namespace tinctoria
