#pragma once
// The PDF of a sales document (a VAT invoice, a proforma, an advance or final invoice or a correction, draft or
// issued): A4 pages with the seller's logo or name and the document's title and number at the top, the KSeF note
// and "Tinctoria • <page>/<pages>" at the bottom, and between them the parties, the lines, the VAT summary, the
// settlement and, when the document is payable by transfer, the transfer QR code.

#include "invoices/model/Invoice.h"

#include <QByteArray>
#include <QCoroTask>

namespace tinctoria {

// The document's PDF. Reads nothing but the document, the packaged fonts and the clock (for its payment state).
// Throws FormatError for a logo that is not a Base64 image, a date that is not an ISO date, a correction of a
// final invoice without its "originalContractLines", or when the fonts or the writer fail; StateError when its
// VAT converted to PLN leaves the safe range.
QCoro::Task<QByteArray> buildInvoicePdf(Invoice document);

} // namespace tinctoria
