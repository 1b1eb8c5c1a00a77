#include "records/PowderPurchaseOrder.h"

namespace tinctoria {

namespace {
const QString defaultStatus = QStringLiteral("draft");
}

PowderPurchaseOrder PowderPurchaseOrder::fromRow(const Json& row)
{
    json::requireMap(row, "powder_purchase_orders");
    PowderPurchaseOrder o;
    o.id = json::requireString(row, "id");
    o.supplierId = json::requireString(row, "supplier_id");
    o.powderId = json::optNullableString(row, "powder_id");
    o.ralColor = json::optString(row, "ral_color");
    o.finish = json::optString(row, "finish");
    o.quantityKg = json::requireNumber(row, "quantity_kg");
    o.createdAt = json::requireInstant(row, "created_at").toLocal();
    o.notes = json::optString(row, "notes");
    o.status = json::optString(row, "status", defaultStatus);
    return o;
}

PowderPurchaseOrder PowderPurchaseOrder::fromJson(const Json& map)
{
    json::requireMap(map, "powderPurchaseOrders");
    PowderPurchaseOrder o;
    o.id = json::requireString(map, "id");
    o.supplierId = json::requireString(map, "supplierId");
    o.powderId = json::optNullableString(map, "powderId");
    o.ralColor = json::optString(map, "ralColor");
    o.finish = json::optString(map, "finish");
    o.quantityKg = json::requireNumber(map, "quantityKg");
    o.createdAt = json::requireInstant(map, "createdAt");
    o.notes = json::optString(map, "notes");
    o.status = json::optString(map, "status", defaultStatus);
    return o;
}

Json PowderPurchaseOrder::toJson() const
{
    Json out = Json::object();
    out["id"] = json::value(id);
    out["supplierId"] = json::value(supplierId);
    out["powderId"] = json::value(powderId);
    out["ralColor"] = json::value(ralColor);
    out["finish"] = json::value(finish);
    out["quantityKg"] = quantityKg;
    out["createdAt"] = json::value(createdAt.toIso());
    out["notes"] = json::value(notes);
    out["status"] = json::value(status);
    return out;
}

Json PowderPurchaseOrder::toRow(const QString& companyId) const
{
    Json out = Json::object();
    out["id"] = json::value(id);
    out["company_id"] = json::value(companyId);
    out["supplier_id"] = json::value(supplierId);
    out["powder_id"] = json::value(powderId);
    out["ral_color"] = json::value(ralColor);
    out["finish"] = json::value(finish);
    out["quantity_kg"] = quantityKg;
    out["notes"] = json::value(notes);
    out["status"] = json::value(status);
    out["created_at"] = json::value(createdAt.toUtc().toIso());
    return out;
}

} // namespace tinctoria
