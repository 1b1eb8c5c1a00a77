#include "records/Customer.h"

namespace tinctoria {

Customer Customer::fromRow(const Json& row)
{
    json::requireMap(row, "customers");
    Customer c;
    c.id = json::requireString(row, "id");
    c.name = json::requireString(row, "name");
    c.taxId = json::optString(row, "tax_id");
    c.address = json::optString(row, "address");
    c.phone = json::optString(row, "phone");
    c.email = json::optString(row, "email");
    c.notes = json::optString(row, "notes");
    c.defaultRateM2 = json::optNumber(row, "default_rate_m2");
    return c;
}

Customer Customer::fromJson(const Json& map)
{
    json::requireMap(map, "customers");
    Customer c;
    c.id = json::requireString(map, "id");
    c.name = json::requireString(map, "name");
    c.taxId = json::optString(map, "taxId");
    c.address = json::optString(map, "address");
    c.phone = json::optString(map, "phone");
    c.email = json::optString(map, "email");
    c.notes = json::optString(map, "notes");
    c.defaultRateM2 = json::optNumber(map, "defaultRateM2");
    return c;
}

Json Customer::toJson() const
{
    Json out = Json::object();
    out["id"] = json::value(id);
    out["name"] = json::value(name);
    out["taxId"] = json::value(taxId);
    out["address"] = json::value(address);
    out["phone"] = json::value(phone);
    out["email"] = json::value(email);
    out["notes"] = json::value(notes);
    out["defaultRateM2"] = defaultRateM2;
    return out;
}

Json Customer::toRow(const QString& companyId) const
{
    Json out = Json::object();
    out["id"] = json::value(id);
    out["company_id"] = json::value(companyId);
    out["name"] = json::value(name);
    out["tax_id"] = json::value(taxId);
    out["address"] = json::value(address);
    out["phone"] = json::value(phone);
    out["email"] = json::value(email);
    out["notes"] = json::value(notes);
    out["default_rate_m2"] = defaultRateM2;
    return out;
}

} // namespace tinctoria
