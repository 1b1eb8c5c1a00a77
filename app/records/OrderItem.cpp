/*
 * Converts an order line between the struct, the local map and the backend row. Both readers go
 * through readOrderItem, which picks the key style and how strict to be, while toJson and toRow
 * each write one style. A field added here has to appear in the reader and in both writers. The
 * company and order ids exist only in the written row and are not read back.
 */
#include "records/OrderItem.h"

#include "base/Ids.h"

namespace tinctoria {

namespace {

// The backend row and the local map hold the same fields under different key styles; a local map may lack the id
// (a line never saved) and the area.
OrderItem readOrderItem(const Json& map, bool row)
{
    // Returns a view of one of two string literals, which outlive the call, so no copy is needed.
    const auto key = [row](std::string_view rowKey, std::string_view jsonKey) { return row ? rowKey : jsonKey; };
    json::requireMap(map, key("order_items", "items"));
    OrderItem item;
    item.id = row ? json::requireString(map, "id") : json::optString(map, "id");
    item.name = json::requireString(map, "name");
    item.quantity = json::requireInt(map, "quantity");
    item.areaM2 = row ? json::requireNumber(map, "area_m2") : json::optNumber(map, "areaM2");
    item.ralColor = json::optString(map, key("ral_color", "ralColor"));
    // A missing shape becomes "manual" in both forms, unlike finish and material, which have no
    // such default.
    item.shape = json::optString(map, "shape", QStringLiteral("manual"));
    item.finish = json::optString(map, "finish");
    item.material = json::optString(map, "material");
    return item;
}

} // namespace

OrderItem OrderItem::fromRow(const Json& row) { return readOrderItem(row, true); }

OrderItem OrderItem::fromJson(const Json& map) { return readOrderItem(map, false); }

Json OrderItem::toJson() const
{
    json::MapBuilder out(8);
    out.add("id", json::value(id));
    out.add("name", json::value(name));
    out.add("quantity", quantity);
    out.add("areaM2", areaM2);
    out.add("ralColor", json::value(ralColor));
    out.add("shape", json::value(shape));
    out.add("finish", json::value(finish));
    out.add("material", json::value(material));
    return out.take();
}

Json OrderItem::toRow(const QString& companyId, const QString& orderId) const
{
    // A line without an id gets one here, but the item itself is const and stays without it. A
    // caller that needs the id must take it from the returned row, since a second call generates
    // another.
    const QString rowId = id.isEmpty() ? generateUuid() : id;
    json::MapBuilder out(10);
    out.add("id", json::value(rowId));
    out.add("company_id", json::value(companyId));
    out.add("order_id", json::value(orderId));
    out.add("name", json::value(name));
    out.add("quantity", quantity);
    out.add("area_m2", areaM2);
    out.add("ral_color", json::value(ralColor));
    out.add("shape", json::value(shape));
    out.add("finish", json::value(finish));
    out.add("material", json::value(material));
    return out.take();
}

} // namespace tinctoria
