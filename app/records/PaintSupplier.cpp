/*
 * Converts a paint supplier between the struct and its two map forms, the backend row and the
 * local map. Both readers share readPaintSupplier, whose flag picks the key style, while the two
 * writers spell out their keys separately, so a new field has to be added in three places. The
 * company id goes into the row but is not kept in the struct, which is why toRow takes it from the
 * caller.
 */
#include "records/PaintSupplier.h"

namespace tinctoria {

namespace {

// The backend row and the local map hold the same fields under different key styles.
PaintSupplier readPaintSupplier(const Json& map, bool row)
{
    // Chooses between two literals, for example "tax_id" for a row and "taxId" for the local map.
    // Keys spelled alike in both forms are passed straight to the readers.
    const auto key = [row](std::string_view rowKey, std::string_view jsonKey) { return row ? rowKey : jsonKey; };
    json::requireMap(map, key("paint_suppliers", "paintSuppliers"));
    PaintSupplier s;
    // Id and name are the two fields read as required; the others go through the optional reader.
    s.id = json::requireString(map, "id");
    s.name = json::requireString(map, "name");
    s.contactPerson = json::optString(map, key("contact_person", "contactPerson"));
    s.phone = json::optString(map, "phone");
    s.email = json::optString(map, "email");
    s.notes = json::optString(map, "notes");
    s.logoId = json::optString(map, key("logo_id", "logoId"));
    s.taxId = json::optString(map, key("tax_id", "taxId"));
    s.address = json::optString(map, "address");
    return s;
}

} // namespace

PaintSupplier PaintSupplier::fromRow(const Json& row) { return readPaintSupplier(row, true); }

PaintSupplier PaintSupplier::fromJson(const Json& map) { return readPaintSupplier(map, false); }

Json PaintSupplier::toJson() const
{
    json::MapBuilder out(9);
    out.add("id", json::value(id));
    out.add("name", json::value(name));
    out.add("contactPerson", json::value(contactPerson));
    out.add("phone", json::value(phone));
    out.add("email", json::value(email));
    out.add("notes", json::value(notes));
    out.add("logoId", json::value(logoId));
    out.add("taxId", json::value(taxId));
    out.add("address", json::value(address));
    return out.take();
}

Json PaintSupplier::toRow(const QString& companyId) const
{
    // The company id makes this one entry more than the nine of toJson.
    json::MapBuilder out(10);
    out.add("id", json::value(id));
    out.add("company_id", json::value(companyId));
    out.add("name", json::value(name));
    out.add("contact_person", json::value(contactPerson));
    out.add("phone", json::value(phone));
    out.add("email", json::value(email));
    out.add("notes", json::value(notes));
    out.add("logo_id", json::value(logoId));
    out.add("tax_id", json::value(taxId));
    out.add("address", json::value(address));
    return out.take();
}

} // namespace tinctoria
