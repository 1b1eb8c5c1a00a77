/*
 * Converts an assignment between its snake_case map and the struct, holding the time as local and
 * writing it as UTC.
 */
#include "records/OrderAssignment.h"

namespace tinctoria {

OrderAssignment OrderAssignment::fromRow(const Json& row)
{
    json::requireMap(row, "order_assignments");
    OrderAssignment a;
    a.orderId = json::requireString(row, "order_id");
    a.assignedUserId = json::requireString(row, "assigned_user_id");
    a.assignedName = json::requireString(row, "assigned_name");
    a.assignedAt = json::requireInstant(row, "assigned_at").toLocal();
    return a;
}

Json OrderAssignment::toJson() const
{
    json::MapBuilder out(4);
    out.add("order_id", json::value(orderId));
    out.add("assigned_user_id", json::value(assignedUserId));
    out.add("assigned_name", json::value(assignedName));
    // Undoes the toLocal of fromRow, so the written text does not depend on the machine's time
    // zone.
    out.add("assigned_at", json::value(assignedAt.toUtc().toIso()));
    return out.take();
}

} // namespace tinctoria
