/*
 * Converts a supplier between the record and its two stored shapes: the backend row with
 * snake_case keys and the local map with camelCase keys. One reader serves both shapes, while each
 * has its own writer. A new field therefore has to be added to the reader and to both writers, or
 * it is lost on one of the paths.
 */
#include "records/WorkshopSupplier.h"

namespace tinctoria {

namespace {

const QString defaultCategory = QStringLiteral("Inne");

// The backend row and the local map hold the same fields under different key styles.
WorkshopSupplier readWorkshopSupplier(const Json& map, bool row)
{
    // Picks the key for the shape being read; fields spelled alike in both shapes skip it. With
    // row true the contact is read from "contact_person", otherwise from "contactPerson". The
    // views point at string literals, so they stay valid after the call.
    const auto key = [row](std::string_view rowKey, std::string_view jsonKey) { return row ? rowKey : jsonKey; };
    json::requireMap(map, key("workshop_suppliers", "workshopSuppliers"));
    WorkshopSupplier s;
    s.id = json::requireString(map, "id");
    s.name = json::requireString(map, "name");
    // The same default as the field's initializer in the struct, so a supplier read without a
    // category equals a newly made one in this field.
    s.category = json::optString(map, "category", defaultCategory);
    s.contactPerson = json::optString(map, key("contact_person", "contactPerson"));
    s.phone = json::optString(map, "phone");
    s.email = json::optString(map, "email");
    s.website = json::optString(map, "website");
    s.taxId = json::optString(map, key("tax_id", "taxId"));
    s.address = json::optString(map, "address");
    s.notes = json::optString(map, "notes");
    s.preferred = json::optBool(map, "preferred");
    return s;
}

} // namespace

WorkshopSupplier WorkshopSupplier::fromRow(const Json& row) { return readWorkshopSupplier(row, true); }

WorkshopSupplier WorkshopSupplier::fromJson(const Json& map) { return readWorkshopSupplier(map, false); }

// Uses the camelCase keys the local reader expects and leaves out the company id, which the record
// doesn't hold.
Json WorkshopSupplier::toJson() const
{
    json::MapBuilder out(11);
    out.add("id", json::value(id));
    out.add("name", json::value(name));
    out.add("category", json::value(category));
    out.add("contactPerson", json::value(contactPerson));
    out.add("phone", json::value(phone));
    out.add("email", json::value(email));
    out.add("website", json::value(website));
    out.add("taxId", json::value(taxId));
    out.add("address", json::value(address));
    out.add("notes", json::value(notes));
    out.add("preferred", preferred);
    return out.take();
}

// The local map's eleven fields plus the caller's company id. That id isn't read back by fromRow.
Json WorkshopSupplier::toRow(const QString& companyId) const
{
    json::MapBuilder out(12);
    out.add("id", json::value(id));
    out.add("company_id", json::value(companyId));
    out.add("name", json::value(name));
    out.add("category", json::value(category));
    out.add("contact_person", json::value(contactPerson));
    out.add("phone", json::value(phone));
    out.add("email", json::value(email));
    out.add("website", json::value(website));
    out.add("tax_id", json::value(taxId));
    out.add("address", json::value(address));
    out.add("notes", json::value(notes));
    out.add("preferred", preferred);
    return out.take();
}

} // namespace tinctoria
