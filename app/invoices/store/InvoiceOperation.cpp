/*
 * Turns an operation into the JSON used for both the journal and the backend call, and reads a
 * journal back.
 */
#include "invoices/store/InvoiceOperation.h"

namespace tinctoria {

Json InvoiceOperation::toJson() const
{
    json::MapBuilder map(4);
    map.add("company", json::value(company));
    map.add("operation", json::value(operation));
    map.add("action", json::value(action));
    map.add("data", data);
    return map.take();
}

InvoiceOperation InvoiceOperation::fromJson(const Json& map)
{
    json::requireMap(map, "operacja faktur");
    InvoiceOperation out;
    out.company = json::requireString(map, "company");
    out.operation = json::requireString(map, "operation");
    out.action = json::requireString(map, "action");
    // A missing "data" is passed on as null, so requireMap refuses it like any other value that is
    // not a map.
    out.data = json::requireMap(map.contains("data") ? map.at("data") : Json(), "data");
    return out;
}

} // namespace tinctoria
