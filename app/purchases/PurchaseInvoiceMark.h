#pragma once

#include "base/Json.h"
#include "purchases/PurchaseStatus.h"

#include <QString>

namespace tinctoria {

// The workshop's own mark of a received invoice: opened or not, its review status and a short note. A document
// without a stored mark has the default one: not read, under review, no note.
struct PurchaseInvoiceMark {
    bool read = false;
    PurchaseStatus status = PurchaseStatus::review;
    QString note;

    // {"read", "status", "note"}.
    Json toJson() const;
    // read only for the JSON value true, an unknown status as review, the note as text; the note's length is not
    // checked here.
    static PurchaseInvoiceMark fromJson(const Json& map);

    bool operator==(const PurchaseInvoiceMark&) const = default;
};

// A mark with the revision it had, as the server's side of a mark conflict is kept.
struct PurchaseInvoiceMarkRecord {
    PurchaseInvoiceMark mark;
    qint64 revision = 0;

    // {"organization": mark, "revision": integer}.
    Json toJson() const;

    bool operator==(const PurchaseInvoiceMarkRecord&) const = default;
};

} // namespace tinctoria
