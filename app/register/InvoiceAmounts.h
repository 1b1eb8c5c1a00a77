#pragma once

#include "invoices/model/Invoice.h"

#include <QtGlobal>

namespace tinctoria {

// The sums the register shows of a document, in minor units of its currency: net and VAT of the lines, gross = net
// + VAT, paid = the payments' amounts (refunds are negative) and to pay = gross − paid, negative when overpaid.
struct InvoiceAmounts {
    qint64 net = 0;
    qint64 vat = 0;
    qint64 gross = 0;
    qint64 paid = 0;
    qint64 toPay = 0;
    // False when the lines or payments could not be summed (an amount out of range, a payment without a whole
    // amount): the sums are then 0 and the register shows "—" in their place.
    bool readable = true;

    bool operator==(const InvoiceAmounts&) const = default;
};

InvoiceAmounts invoiceAmounts(const Invoice& document);

// A proforma turned into an invoice: its "convertedTo" is not empty.
inline bool isConverted(const Invoice& document) { return !document.convertedTo.isEmpty(); }

} // namespace tinctoria
