/*
 * Converts an invoice's mark to and from JSON, and wraps it with its revision for storage.
 */
#include "purchases/PurchaseInvoiceMark.h"

namespace tinctoria {

Json PurchaseInvoiceMark::toJson() const
{
    json::MapBuilder map(3);
    map.add("read", read);
    map.add("status", json::value(name(status)));
    map.add("note", json::value(note));
    return map.take();
}

PurchaseInvoiceMark PurchaseInvoiceMark::fromJson(const Json& map)
{
    PurchaseInvoiceMark mark;
    mark.read = json::isTrue(map, "read");
    // The text must match what name() writes in toJson(); an unknown status falls back to review
    // instead of failing the read.
    mark.status = fromName(json::textForm(json::valueOrNull(map, "status")), PurchaseStatus::review);
    mark.note = json::textForm(json::valueOrNull(map, "note"));
    return mark;
}

Json PurchaseInvoiceMarkRecord::toJson() const
{
    json::MapBuilder map(2);
    map.add("organization", mark.toJson());
    map.add("revision", revision);
    return map.take();
}

} // namespace tinctoria
