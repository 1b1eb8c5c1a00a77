/*
 * Adds up invoice amounts into register totals. The whole list is checked for a single currency
 * first, then each document's amounts go through the same adding step that callers with
 * precomputed amounts can use directly.
 */
#include "register/InvoiceTotals.h"

#include "base/Errors.h"
#include "base/Formatting.h"

namespace tinctoria {

InvoiceTotals InvoiceTotals::compute(const QList<const Invoice*>& documents)
{
    if (!documents.isEmpty()) {
        // The first document sets the currency, hence the check for an empty list, which yields
        // zero totals.
        const QString currency = invoiceCurrency(documents.first()->extras);
        for (const Invoice* document : documents) {
            if (invoiceCurrency(document->extras) != currency)
                throw StateError(QStringLiteral("Podsumuj każdą walutę osobno."));
        }
    }
    InvoiceTotals totals;
    for (const Invoice* document : documents)
        totals.add(*document, invoiceAmounts(*document));
    return totals;
}

void InvoiceTotals::add(const Invoice& document, const InvoiceAmounts& amounts)
{
    if (document.state != u"issued" || document.kind == u"proforma")
        return;
    gross += amounts.gross;
    settled += amounts.paid;
    // Only one side grows per document: with gross 10000, paid 12500 and a negative amount to pay,
    // overpaid rises by 2500 and outstanding stays.
    if (amounts.toPay > 0)
        outstanding += amounts.toPay;
    else if (amounts.toPay < 0)
        overpaid += amounts.paid - amounts.gross;
}

} // namespace tinctoria
