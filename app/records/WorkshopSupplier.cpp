#include "records/WorkshopSupplier.h"

namespace tinctoria {

namespace {
const QString defaultCategory = QStringLiteral("Inne");
}

WorkshopSupplier WorkshopSupplier::fromRow(const Json& row)
{
    json::requireMap(row, "workshop_suppliers");
    WorkshopSupplier s;
    s.id = json::requireString(row, "id");
    s.name = json::requireString(row, "name");
    s.category = json::optString(row, "category", defaultCategory);
    s.contactPerson = json::optString(row, "contact_person");
    s.phone = json::optString(row, "phone");
    s.email = json::optString(row, "email");
    s.website = json::optString(row, "website");
    s.taxId = json::optString(row, "tax_id");
    s.address = json::optString(row, "address");
    s.notes = json::optString(row, "notes");
    s.preferred = json::optBool(row, "preferred");
    return s;
}

WorkshopSupplier WorkshopSupplier::fromJson(const Json& map)
{
    json::requireMap(map, "workshopSuppliers");
    WorkshopSupplier s;
    s.id = json::requireString(map, "id");
    s.name = json::requireString(map, "name");
    s.category = json::optString(map, "category", defaultCategory);
    s.contactPerson = json::optString(map, "contactPerson");
    s.phone = json::optString(map, "phone");
    s.email = json::optString(map, "email");
    s.website = json::optString(map, "website");
    s.taxId = json::optString(map, "taxId");
    s.address = json::optString(map, "address");
    s.notes = json::optString(map, "notes");
    s.preferred = json::optBool(map, "preferred");
    return s;
}

Json WorkshopSupplier::toJson() const
{
    Json out = Json::object();
    out["id"] = json::value(id);
    out["name"] = json::value(name);
    out["category"] = json::value(category);
    out["contactPerson"] = json::value(contactPerson);
    out["phone"] = json::value(phone);
    out["email"] = json::value(email);
    out["website"] = json::value(website);
    out["taxId"] = json::value(taxId);
    out["address"] = json::value(address);
    out["notes"] = json::value(notes);
    out["preferred"] = preferred;
    return out;
}

Json WorkshopSupplier::toRow(const QString& companyId) const
{
    Json out = Json::object();
    out["id"] = json::value(id);
    out["company_id"] = json::value(companyId);
    out["name"] = json::value(name);
    out["category"] = json::value(category);
    out["contact_person"] = json::value(contactPerson);
    out["phone"] = json::value(phone);
    out["email"] = json::value(email);
    out["website"] = json::value(website);
    out["tax_id"] = json::value(taxId);
    out["address"] = json::value(address);
    out["notes"] = json::value(notes);
    out["preferred"] = preferred;
    return out;
}

} // namespace tinctoria
