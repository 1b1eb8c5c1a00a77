/*
 * Converts a customer between its typed form and two JSON layouts, the snake_case backend row and
 * the camelCase local map. Both readers share one function that picks the key style from a flag,
 * while the two writers spell their keys out. A new field therefore has to be entered in the
 * reader and in both writers, or it is lost on a round trip.
 */
#include "records/Customer.h"

namespace tinctoria {

namespace {

// The backend row and the local map hold the same fields under different key styles.
Customer readCustomer(const Json& map, bool row)
{
    const auto key = [row](std::string_view rowKey, std::string_view jsonKey) { return row ? rowKey : jsonKey; };
    json::requireMap(map, "customers");
    Customer c;
    c.id = json::requireString(map, "id");
    c.name = json::requireString(map, "name");
    // The tax number and the default rate are the two fields whose keys differ between the
    // layouts.
    c.taxId = json::optString(map, key("tax_id", "taxId"));
    c.address = json::optString(map, "address");
    c.phone = json::optString(map, "phone");
    c.email = json::optString(map, "email");
    c.notes = json::optString(map, "notes");
    c.defaultRateM2 = json::optNumber(map, key("default_rate_m2", "defaultRateM2"));
    return c;
}

} // namespace

Customer Customer::fromRow(const Json& row) { return readCustomer(row, true); }

Customer Customer::fromJson(const Json& map) { return readCustomer(map, false); }

Json Customer::toJson() const
{
    json::MapBuilder out(8);
    out.add("id", json::value(id));
    out.add("name", json::value(name));
    out.add("taxId", json::value(taxId));
    out.add("address", json::value(address));
    out.add("phone", json::value(phone));
    out.add("email", json::value(email));
    out.add("notes", json::value(notes));
    out.add("defaultRateM2", defaultRateM2);
    return out.take();
}

Json Customer::toRow(const QString& companyId) const
{
    json::MapBuilder out(9);
    out.add("id", json::value(id));
    // The company comes from the caller because the struct holds none; reading a row back ignores
    // this key.
    out.add("company_id", json::value(companyId));
    out.add("name", json::value(name));
    out.add("tax_id", json::value(taxId));
    out.add("address", json::value(address));
    out.add("phone", json::value(phone));
    out.add("email", json::value(email));
    out.add("notes", json::value(notes));
    out.add("default_rate_m2", defaultRateM2);
    return out.take();
}

} // namespace tinctoria
