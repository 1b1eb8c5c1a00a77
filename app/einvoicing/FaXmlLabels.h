#pragma once
// How the readings of an e-invoice are written for people: amounts as the XML holds them, the VAT summary fields
// and the document kind.

#include <QString>

namespace tinctoria {

class FaXmlInvoice;

// A decimal text of the XML for display: "—" for "", a text that is no plain decimal unchanged, otherwise the
// integer part grouped by blanks in threes, "," and at least two decimals ("-1234" gives "-1 234,00").
QString formatXmlAmount(const QString& decimalText);

// "VAT — stawka podstawowa (w PLN)" for P_14_1W, "Wartość sprzedaży — WDT 0%" for P_13_6_2 and so on.
QString vatSummaryRowLabel(const QString& fieldName);

// "Faktura korygująca", "Faktura zaliczkowa", "Faktura rozliczeniowa", "Faktura VAT" or "Faktura · <code>".
QString ksefInvoiceKindTitle(const FaXmlInvoice& invoice);

} // namespace tinctoria
