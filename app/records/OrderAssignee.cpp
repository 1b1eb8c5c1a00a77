/*
 * Reads and writes the one saved form of an assignee, so the four snake_case keys in fromJson and
 * toJson must stay the same for a saved map to read back.
 */
#include "records/OrderAssignee.h"

namespace tinctoria {

OrderAssignee OrderAssignee::fromJson(const Json& map)
{
    json::requireMap(map, "orderAssignees");
    OrderAssignee a;
    a.id = json::requireString(map, "id");
    a.name = json::requireString(map, "name");
    a.canEdit = json::requireBool(map, "can_edit");
    a.canInternal = json::requireBool(map, "can_internal");
    return a;
}

Json OrderAssignee::toJson() const
{
    json::MapBuilder out(4);
    out.add("id", json::value(id));
    out.add("name", json::value(name));
    out.add("can_edit", canEdit);
    out.add("can_internal", canInternal);
    return out.take();
}

} // namespace tinctoria
