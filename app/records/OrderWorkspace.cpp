#include "records/OrderWorkspace.h"

namespace tinctoria {

namespace {

bool isTrue(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

OrderWorkspace OrderWorkspace::fromRow(const Json& row)
{
    json::requireMap(row, "order_workspace");
    OrderWorkspace w;
    w.orderId = json::requireString(row, "order_id");
    const auto status = row.find("work_status");
    w.workStatus = status == row.end() ? WorkProgress::pending : workProgressFromText(*status);
    w.holdReason = json::optString(row, "hold_reason");
    w.location = json::optString(row, "location");
    w.qualityNote = json::optString(row, "quality_note");
    w.updatedName = json::optString(row, "updated_name");
    w.colorOk = isTrue(row, "color_ok");
    w.quantityOk = isTrue(row, "quantity_ok");
    w.packingOk = isTrue(row, "packing_ok");
    w.revision = json::optInt(row, "revision");
    // Kept as parsed: a text with a zone mark stays a UTC value.
    if (const auto updated = row.find("updated_at"); updated != row.end())
        w.updatedAt = Instant::parseIso(json::textForm(*updated));
    return w;
}

Json OrderWorkspace::changesToJson() const
{
    Json out = Json::object();
    out["work_status"] = json::value(name(workStatus));
    out["hold_reason"] = json::value(holdReason);
    out["location"] = json::value(location);
    out["color_ok"] = colorOk;
    out["quantity_ok"] = quantityOk;
    out["packing_ok"] = packingOk;
    out["quality_note"] = json::value(qualityNote);
    return out;
}

Json OrderWorkspace::toJson() const
{
    Json out = changesToJson();
    out["order_id"] = json::value(orderId);
    out["revision"] = revision;
    out["updated_name"] = json::value(updatedName);
    out["updated_at"] = updatedAt ? json::value(updatedAt->toUtc().toIso()) : Json(nullptr);
    return out;
}

} // namespace tinctoria
