#pragma once

#include <QString>

namespace tinctoria {

class PurchaseInvoiceMeta;

// The text trimmed, in lower case, with the Polish letters "ąćęłńóśźż" written as "acelnoszz" (capitals too, as
// lower-casing comes first), so "ŁÓDŹ" finds "Łódź" and "lodz".
QString foldDiacritics(const QString& text);

// What the search of the purchases list looks through: the folded invoice number, seller, seller's tax number and
// KSeF number, joined by single blanks.
QString purchaseSearchText(const PurchaseInvoiceMeta& row);

} // namespace tinctoria
