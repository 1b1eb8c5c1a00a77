#pragma once

#include "base/Json.h"
#include "invoices/model/InvoiceLine.h"

#include <QList>
#include <QString>

namespace tinctoria {

// One sales document: a VAT invoice, a proforma, an advance or final invoice, or a correction. The same JSON form
// is the element of the register file, the payload of the backend's sales_invoices rows and the data of the invoice
// operations. Documents are values: a change is a new document made by copyWith.
//
// The parties, the payment entries and the settlement and extras maps are held as JSON, key order and number kinds
// included: they pass through whole, and the parties are compared as JSON texts.
struct Invoice {
    QString id;
    QString companyId;
    QString issueDate; // "yyyy-MM-dd"
    QString saleDate;
    QString dueDate;
    Json seller = Json::object(); // "name", "address", "nip"
    Json buyer = Json::object();
    QList<InvoiceLine> lines;
    QString number;                           // empty for a draft
    QString kind = QStringLiteral("invoice"); // "invoice", "proforma", "advance", "final", "correction"
    QString state = QStringLiteral("draft");  // "draft" or "issued"
    QString orderId;
    QString orderNumber;
    QString account;
    QString method;
    QString notes;
    QString exemption;
    QString originalId;
    QString originalNumber;
    QString reason;
    Json payments = Json::array(); // payment entries, each a map
    qint64 revision = 0;
    bool pendingSync = false;
    QString proformaId;
    QString convertedTo;
    QString proformaNumber;
    QString convertedNumber;
    QString originalIssueDate;
    QString duplicateReason;
    QList<InvoiceLine> originalLines;
    QList<InvoiceLine> replacementLines;
    Json settlement = Json::object();
    Json extras = Json::object();

    bool operator==(const Invoice&) const = default;

    // The 33 keys in their fixed order.
    Json toJson() const;
    // Throws FormatError for a missing required key or a value of the wrong type; keys other than the 33 are
    // dropped.
    static Invoice fromJson(const Json& map);
    // The document's JSON with the overlay's keys replaced (a null replaces too), read back. The only way a document
    // changes, nested values included: to change one settlement key, pass a whole new settlement map.
    Invoice copyWith(const Json& overlay) const;

    // Extras "currency", "PLN" when absent; a value that is no text throws FormatError.
    QString currency() const;
    // Millionths of PLN per unit: 1000000 for PLN, else extras "fxRateMicros" (0 when absent).
    qint64 fxRateMicros() const;
    // Settlement "originalKind", "invoice" when absent.
    QString originalKind() const;
    // Settlement "contractId", empty when absent.
    QString contractId() const;
    // Settlement "contractLines", or the document's own lines when absent.
    QList<InvoiceLine> contractLines() const;
    // Settlement "references" (maps {"id", "number", "issueDate", "kind", "lines"}), empty when absent.
    QList<Json> references() const;

    struct Totals {
        qint64 net = 0;
        qint64 vat = 0;
        qint64 gross = 0;
    };
    // VAT rounded per line, the line amounts summed; one pass for all three.
    Totals totals() const;
    qint64 netTotal() const;
    qint64 vatTotal() const;
    qint64 grossTotal() const;
    // The sum of "amount" over every payment entry, whatever its type.
    qint64 settledTotal() const;
};

// The "lines" of every reference, in the order of the references; a reference without "lines" throws FormatError.
QList<InvoiceLine> referencedLines(const QList<Json>& references);

} // namespace tinctoria
