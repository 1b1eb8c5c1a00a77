#include "records/PaintSupplier.h"

namespace tinctoria {

PaintSupplier PaintSupplier::fromRow(const Json& row)
{
    json::requireMap(row, "paint_suppliers");
    PaintSupplier s;
    s.id = json::requireString(row, "id");
    s.name = json::requireString(row, "name");
    s.contactPerson = json::optString(row, "contact_person");
    s.phone = json::optString(row, "phone");
    s.email = json::optString(row, "email");
    s.notes = json::optString(row, "notes");
    s.logoId = json::optString(row, "logo_id");
    s.taxId = json::optString(row, "tax_id");
    s.address = json::optString(row, "address");
    return s;
}

PaintSupplier PaintSupplier::fromJson(const Json& map)
{
    json::requireMap(map, "paintSuppliers");
    PaintSupplier s;
    s.id = json::requireString(map, "id");
    s.name = json::requireString(map, "name");
    s.contactPerson = json::optString(map, "contactPerson");
    s.phone = json::optString(map, "phone");
    s.email = json::optString(map, "email");
    s.notes = json::optString(map, "notes");
    s.logoId = json::optString(map, "logoId");
    s.taxId = json::optString(map, "taxId");
    s.address = json::optString(map, "address");
    return s;
}

Json PaintSupplier::toJson() const
{
    Json out = Json::object();
    out["id"] = json::value(id);
    out["name"] = json::value(name);
    out["contactPerson"] = json::value(contactPerson);
    out["phone"] = json::value(phone);
    out["email"] = json::value(email);
    out["notes"] = json::value(notes);
    out["logoId"] = json::value(logoId);
    out["taxId"] = json::value(taxId);
    out["address"] = json::value(address);
    return out;
}

Json PaintSupplier::toRow(const QString& companyId) const
{
    Json out = Json::object();
    out["id"] = json::value(id);
    out["company_id"] = json::value(companyId);
    out["name"] = json::value(name);
    out["contact_person"] = json::value(contactPerson);
    out["phone"] = json::value(phone);
    out["email"] = json::value(email);
    out["notes"] = json::value(notes);
    out["logo_id"] = json::value(logoId);
    out["tax_id"] = json::value(taxId);
    out["address"] = json::value(address);
    return out;
}

} // namespace tinctoria
