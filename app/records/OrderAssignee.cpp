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
    Json out = Json::object();
    out["id"] = json::value(id);
    out["name"] = json::value(name);
    out["can_edit"] = canEdit;
    out["can_internal"] = canInternal;
    return out;
}

} // namespace tinctoria
