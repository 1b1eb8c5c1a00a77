#include "records/OrderItem.h"

#include "base/Ids.h"

namespace tinctoria {

OrderItem OrderItem::fromRow(const Json& row)
{
    json::requireMap(row, "order_items");
    OrderItem item;
    item.id = json::requireString(row, "id");
    item.name = json::requireString(row, "name");
    item.quantity = json::requireInt(row, "quantity");
    item.areaM2 = json::requireNumber(row, "area_m2");
    item.ralColor = json::optString(row, "ral_color");
    item.shape = json::optString(row, "shape", QStringLiteral("manual"));
    item.finish = json::optString(row, "finish");
    item.material = json::optString(row, "material");
    return item;
}

OrderItem OrderItem::fromJson(const Json& map)
{
    json::requireMap(map, "items");
    OrderItem item;
    item.id = json::optString(map, "id");
    item.name = json::requireString(map, "name");
    item.quantity = json::requireInt(map, "quantity");
    item.areaM2 = json::optNumber(map, "areaM2");
    item.ralColor = json::optString(map, "ralColor");
    item.shape = json::optString(map, "shape", QStringLiteral("manual"));
    item.finish = json::optString(map, "finish");
    item.material = json::optString(map, "material");
    return item;
}

Json OrderItem::toJson() const
{
    Json out = Json::object();
    out["id"] = json::utf8(id);
    out["name"] = json::utf8(name);
    out["quantity"] = quantity;
    out["areaM2"] = areaM2;
    out["ralColor"] = json::utf8(ralColor);
    out["shape"] = json::utf8(shape);
    out["finish"] = json::utf8(finish);
    out["material"] = json::utf8(material);
    return out;
}

Json OrderItem::toRow(const QString& companyId, const QString& orderId) const
{
    const QString rowId = id.isEmpty() ? generateUuid() : id;
    Json out = Json::object();
    out["id"] = json::utf8(rowId);
    out["company_id"] = json::utf8(companyId);
    out["order_id"] = json::utf8(orderId);
    out["name"] = json::utf8(name);
    out["quantity"] = quantity;
    out["area_m2"] = areaM2;
    out["ral_color"] = json::utf8(ralColor);
    out["shape"] = json::utf8(shape);
    out["finish"] = json::utf8(finish);
    out["material"] = json::utf8(material);
    return out;
}

} // namespace tinctoria
