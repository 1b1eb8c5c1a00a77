#pragma once
// What a sales document is called and how its payment stands, in the words of the register and the printouts.

#include "invoices/model/Invoice.h"

#include <QString>

namespace tinctoria {

// "Proforma", "Faktura korygująca", "Faktura zaliczkowa", "Faktura końcowa", or "Faktura VAT" for any other kind.
QString invoiceKindLabel(const Invoice& document);

// The first that applies: "Szkic" for a draft; "Rozliczona" when the settled sum equals the gross; "Do zwrotu" when
// more was settled than the gross; "Po terminie" when the due date is before today; "Do zapłaty" when nothing
// (less than 1 minor unit) is settled; else "Częściowo opłacona". Today is the clock's local day.
QString paymentStateLabel(const Invoice& document);

} // namespace tinctoria
