#include "records/CoatingRecord.h"

namespace tinctoria {

CoatingRecord CoatingRecord::fromRow(const Json& row)
{
    json::requireMap(row, "coating_runs");
    CoatingRecord r;
    r.orderId = json::requireString(row, "order_id");
    r.createdAt = json::requireInstant(row, "created_at").toLocal();
    r.areaM2 = json::optNumber(row, "area_m2");
    r.powderUsedKg = json::optNumber(row, "powder_used_kg");
    return r;
}

CoatingRecord CoatingRecord::fromJson(const Json& map)
{
    json::requireMap(map, "coatingRecords");
    CoatingRecord r;
    r.orderId = json::requireString(map, "orderId");
    r.createdAt = json::requireInstant(map, "createdAt");
    r.areaM2 = json::requireNumber(map, "areaM2");
    r.powderUsedKg = json::requireNumber(map, "powderUsedKg");
    return r;
}

Json CoatingRecord::toJson() const
{
    Json out = Json::object();
    out["orderId"] = json::value(orderId);
    out["createdAt"] = json::value(createdAt.toIso());
    out["areaM2"] = areaM2;
    out["powderUsedKg"] = powderUsedKg;
    return out;
}

} // namespace tinctoria
