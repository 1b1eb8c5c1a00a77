#include "register/InvoiceAmounts.h"

#include "invoices/model/InvoiceArithmetic.h"

namespace tinctoria {

InvoiceAmounts invoiceAmounts(const Invoice& document)
{
    InvoiceAmounts amounts;
    try {
        const Invoice::Totals totals = document.totals();
        amounts.net = totals.net;
        amounts.vat = totals.vat;
        amounts.gross = totals.gross;
        amounts.paid = document.settledTotal();
        amounts.toPay = invoiceMoney::checkedSubtract(amounts.gross, amounts.paid);
    } catch (const std::exception&) {
        // One unreadable document must not take the register down; it shows no sums and counts for nothing.
        return InvoiceAmounts{0, 0, 0, 0, 0, false};
    }
    return amounts;
}

} // namespace tinctoria
