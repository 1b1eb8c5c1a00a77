#include "records/CoatingRecord.h"

namespace tinctoria {

namespace {

// The backend row and the local map hold the same fields under different key styles; the backend may leave the
// amounts out and sends a zoned time, held in local time.
CoatingRecord readCoatingRecord(const Json& map, bool row)
{
    const auto key = [row](std::string_view rowKey, std::string_view jsonKey) { return row ? rowKey : jsonKey; };
    json::requireMap(map, key("coating_runs", "coatingRecords"));
    CoatingRecord r;
    r.orderId = json::requireString(map, key("order_id", "orderId"));
    const Instant createdAt = json::requireInstant(map, key("created_at", "createdAt"));
    r.createdAt = row ? createdAt.toLocal() : createdAt;
    r.areaM2 = row ? json::optNumber(map, "area_m2") : json::requireNumber(map, "areaM2");
    r.powderUsedKg = row ? json::optNumber(map, "powder_used_kg") : json::requireNumber(map, "powderUsedKg");
    return r;
}

} // namespace

CoatingRecord CoatingRecord::fromRow(const Json& row) { return readCoatingRecord(row, true); }

CoatingRecord CoatingRecord::fromJson(const Json& map) { return readCoatingRecord(map, false); }

Json CoatingRecord::toJson() const
{
    json::MapBuilder out(4);
    out.add("orderId", json::value(orderId));
    out.add("createdAt", json::value(createdAt.toIso()));
    out.add("areaM2", areaM2);
    out.add("powderUsedKg", powderUsedKg);
    return out.take();
}

} // namespace tinctoria
