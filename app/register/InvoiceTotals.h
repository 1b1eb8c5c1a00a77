#pragma once

#include "invoices/model/Invoice.h"
#include "register/InvoiceAmounts.h"

#include <QList>

namespace tinctoria {

// The sums of a list of documents of one currency, over its issued documents other than proformas: gross, what was
// settled (payments minus refunds), what is still to pay and what was overpaid (as a positive amount).
struct InvoiceTotals {
    qint64 gross = 0;
    qint64 settled = 0;
    qint64 outstanding = 0;
    qint64 overpaid = 0;

    bool operator==(const InvoiceTotals&) const = default;

    // Throws StateError "Podsumuj każdą walutę osobno." when the list mixes currencies, drafts and proformas
    // included.
    static InvoiceTotals compute(const QList<const Invoice*>& documents);
    // The same for documents whose currencies and sums are already known, one currency at a time.
    void add(const Invoice& document, const InvoiceAmounts& amounts);
};

} // namespace tinctoria
