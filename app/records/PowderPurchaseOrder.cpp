/*
 * Converts a paint purchase order between the struct, the backend row and the local map. Both
 * readers share readPowderPurchaseOrder, with a flag for the key style, and the writers list their
 * keys separately. The creation time needs care: rows are written in UTC and read into local time,
 * while the local map keeps the time as the struct holds it.
 */
#include "records/PowderPurchaseOrder.h"

namespace tinctoria {

namespace {

// The struct's own initialiser repeats this word, so an order built in code and one read without a
// status start alike; change both together.
const QString defaultStatus = QStringLiteral("draft");

// The backend row and the local map hold the same fields under different key styles; the backend's zoned creation
// time is held in local time, a stored one as it was written.
PowderPurchaseOrder readPowderPurchaseOrder(const Json& map, bool row)
{
    const auto key = [row](std::string_view rowKey, std::string_view jsonKey) { return row ? rowKey : jsonKey; };
    json::requireMap(map, key("powder_purchase_orders", "powderPurchaseOrders"));
    PowderPurchaseOrder o;
    o.id = json::requireString(map, "id");
    o.supplierId = json::requireString(map, key("supplier_id", "supplierId"));
    // An order need not point at a stock card; its colour and finish are stored on the order
    // itself.
    o.powderId = json::optNullableString(map, key("powder_id", "powderId"));
    o.ralColor = json::optString(map, key("ral_color", "ralColor"));
    o.finish = json::optString(map, "finish");
    o.quantityKg = json::requireNumber(map, key("quantity_kg", "quantityKg"));
    const Instant createdAt = json::requireInstant(map, key("created_at", "createdAt"));
    // On a device two hours ahead of UTC, a row time of 10:00 UTC is held as 12:00 and goes back
    // through toRow as 10:00 UTC.
    o.createdAt = row ? createdAt.toLocal() : createdAt;
    o.notes = json::optString(map, "notes");
    o.status = json::optString(map, "status", defaultStatus);
    return o;
}

} // namespace

PowderPurchaseOrder PowderPurchaseOrder::fromRow(const Json& row) { return readPowderPurchaseOrder(row, true); }

PowderPurchaseOrder PowderPurchaseOrder::fromJson(const Json& map) { return readPowderPurchaseOrder(map, false); }

Json PowderPurchaseOrder::toJson() const
{
    json::MapBuilder out(9);
    out.add("id", json::value(id));
    out.add("supplierId", json::value(supplierId));
    // An optional id, unlike the supplier's, which the reader requires.
    out.add("powderId", json::value(powderId));
    out.add("ralColor", json::value(ralColor));
    out.add("finish", json::value(finish));
    out.add("quantityKg", quantityKg);
    out.add("createdAt", json::value(createdAt.toIso()));
    out.add("notes", json::value(notes));
    out.add("status", json::value(status));
    return out.take();
}

Json PowderPurchaseOrder::toRow(const QString& companyId) const
{
    json::MapBuilder out(10);
    out.add("id", json::value(id));
    out.add("company_id", json::value(companyId));
    out.add("supplier_id", json::value(supplierId));
    out.add("powder_id", json::value(powderId));
    out.add("ral_color", json::value(ralColor));
    out.add("finish", json::value(finish));
    out.add("quantity_kg", quantityKg);
    out.add("notes", json::value(notes));
    out.add("status", json::value(status));
    // The conversion makes the row independent of the device's time zone; it works on a result,
    // and the struct keeps its own time.
    out.add("created_at", json::value(createdAt.toUtc().toIso()));
    return out.take();
}

} // namespace tinctoria
