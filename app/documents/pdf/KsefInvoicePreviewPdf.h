#pragma once
// A received FA e-invoice drawn as A4 pages: an auxiliary picture of what its XML says, read from the parsed
// document alone. Nothing is recomputed; amounts, quantities and rates are printed as the XML holds them.

#include "einvoicing/FaXmlInvoice.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace tinctoria {

// The preview's PDF. With the document's KSeF number the number is printed under the title and the footer names
// KSeF as the source; without it the footer calls the source unverified. Any element may be missing: it reads as
// the empty text (an amount as "—"), so no parsed invoice is refused. Throws FormatError when the fonts cannot be
// loaded or the PDF cannot be written.
QCoro::Task<QByteArray> buildKsefInvoicePreviewPdf(FaXmlInvoice invoice, std::optional<QString> ksefNumber);

} // namespace tinctoria
