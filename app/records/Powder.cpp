#include "records/Powder.h"

namespace tinctoria {

namespace {

PaintCategory categoryOf(const Json& map, const char* key)
{
    const auto it = map.find(key);
    return it == map.end() ? PaintCategory::powder : paintCategoryFromName(*it);
}

} // namespace

Powder Powder::fromRow(const Json& row)
{
    json::requireMap(row, "powders");
    Powder p;
    p.id = json::requireString(row, "id");
    p.name = json::requireString(row, "product_name");
    p.ralColor = json::requireString(row, "ral_color");
    p.finish = json::optString(row, "finish");
    p.quantityKg = json::requireNumber(row, "quantity_kg");
    p.minimumKg = json::requireNumber(row, "minimum_kg");
    p.unitCost = json::optNumber(row, "unit_cost");
    p.isPrimer = json::optBool(row, "is_primer");
    p.category = categoryOf(row, "category");
    p.supplierId = json::optNullableString(row, "supplier_id");
    p.sampleImageBase64 = json::optString(row, "sample_image_base64");
    return p;
}

Powder Powder::fromJson(const Json& map)
{
    json::requireMap(map, "powders");
    Powder p;
    p.id = json::requireString(map, "id");
    p.name = json::requireString(map, "name");
    p.ralColor = json::requireString(map, "ralColor");
    p.finish = json::requireString(map, "finish");
    p.quantityKg = json::requireNumber(map, "quantityKg");
    p.minimumKg = json::requireNumber(map, "minimumKg");
    p.unitCost = json::optNumber(map, "unitCost");
    p.isPrimer = json::optBool(map, "isPrimer");
    p.category = categoryOf(map, "category");
    p.supplierId = json::optNullableString(map, "supplierId");
    p.sampleImageBase64 = json::optString(map, "sampleImageBase64");
    return p;
}

Json Powder::toJson() const
{
    Json out = Json::object();
    out["id"] = json::value(id);
    out["name"] = json::value(name);
    out["ralColor"] = json::value(ralColor);
    out["finish"] = json::value(finish);
    out["quantityKg"] = quantityKg;
    out["minimumKg"] = minimumKg;
    out["unitCost"] = unitCost;
    out["isPrimer"] = isPrimer;
    out["category"] = json::value(tinctoria::name(category));
    out["supplierId"] = json::value(supplierId);
    out["sampleImageBase64"] = json::value(sampleImageBase64);
    return out;
}

Json Powder::toRow(const QString& companyId) const
{
    Json out = Json::object();
    out["id"] = json::value(id);
    out["company_id"] = json::value(companyId);
    out["product_name"] = json::value(name);
    out["ral_color"] = json::value(ralColor);
    out["finish"] = json::value(finish);
    out["quantity_kg"] = quantityKg;
    out["minimum_kg"] = minimumKg;
    out["unit_cost"] = unitCost;
    out["is_primer"] = isPrimer;
    out["category"] = json::value(tinctoria::name(category));
    out["supplier_id"] = json::value(supplierId);
    out["sample_image_base64"] = json::value(sampleImageBase64);
    return out;
}

} // namespace tinctoria
