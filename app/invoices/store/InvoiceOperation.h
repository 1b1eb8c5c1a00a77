#pragma once

#include "base/Json.h"

#include <QString>

namespace tinctoria {

// One change of a sales document or of the invoice settings, as it is journaled and sent to the backend. A resent
// operation keeps its id, so the backend recognises it and answers as it did the first time.
struct InvoiceOperation {
    QString company;
    QString operation; // a time-based id, or "bank-" and a SHA-256 for bank imports
    QString action;    // "save", "issue", "payment", "settings", "delete", "import", "amend_before_ksef"
    Json data = Json::object();

    bool operator==(const InvoiceOperation&) const = default;

    // {company, operation, action, data}, in this order.
    Json toJson() const;
    // Throws FormatError unless the four keys are there, three texts and a map.
    static InvoiceOperation fromJson(const Json& map);
};

} // namespace tinctoria
