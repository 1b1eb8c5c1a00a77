#pragma once

#include "base/Json.h"
#include "invoices/model/Invoice.h"
#include "records/Order.h"

#include <QList>
#include <QUrl>

#include <memory>
#include <optional>

namespace tinctoria {

class AppStore;
class InvoiceStore;

// What the register hands the invoice editor when it opens it; fixed while the editor is open. The central store
// must outlive the editor; the company's store is shared, so that a save still running keeps it alive when the
// register closes meanwhile.
struct InvoiceEditorInputs {
    AppStore* store = nullptr;
    std::shared_ptr<InvoiceStore> invoiceStore;
    // The invoice settings document as the register last loaded it.
    Json settings = Json::object();
    // The register's documents: the source of line suggestions, of earlier invoices of the order and of the
    // document a correction corrects.
    QList<Invoice> documents;
    // The document to edit; none for a new draft.
    std::optional<Invoice> document;
    // The order a new draft is made from (only without a document).
    std::optional<Order> order;
    // Where the NBP exchange rates are read.
    QUrl nbpHost;
};

} // namespace tinctoria
