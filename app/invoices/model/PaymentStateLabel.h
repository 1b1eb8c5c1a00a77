#pragma once
// How the payment of a sales document stands, in the words of the register and the printouts.

#include "invoices/model/Invoice.h"

#include <QString>

namespace tinctoria {

// The first that applies: "Szkic" for a draft; "Rozliczona" when the settled sum equals the gross; "Do zwrotu" when
// more was settled than the gross; "Po terminie" when the due date is before today; "Do zapłaty" when nothing
// (less than 1 minor unit) is settled; else "Częściowo opłacona". Today is the clock's local day.
QString paymentStateLabel(const Invoice& document);

} // namespace tinctoria
