#pragma once
// The ledger's rows of the issued sales documents and of the received invoices, built from what the stores hold.

#include "einvoicing/FaXmlInvoice.h"
#include "invoices/model/Invoice.h"
#include "register/ledger/SettlementEntry.h"

#include <QList>

#include <optional>

namespace tinctoria {

class PurchaseInvoiceStore;
class PurchasePaymentStore;

// An issued document that is neither a proforma nor converted into another one.
bool isLedgerSalesDocument(const Invoice& document);
// The sales rows, in the documents' order.
QList<SettlementEntry> salesSettlementRows(const QList<Invoice>& documents);

// The purchase rows of the index in its order, and what the warning adds for documents left out.
struct PurchaseSettlementRows {
    QList<SettlementEntry> entries;
    QString warningTail;
};
// `xml` holds the parsed XML of each row of the index, by position (none: no readable XML). A document whose basis
// or balance cannot be built from its XML throws: the caller drops every purchase row then.
PurchaseSettlementRows purchaseSettlementRows(const PurchaseInvoiceStore& invoices,
                                              const PurchasePaymentStore& payments,
                                              const QList<std::optional<FaXmlInvoice>>& xml);

} // namespace tinctoria
