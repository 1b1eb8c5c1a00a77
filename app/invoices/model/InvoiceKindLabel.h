#pragma once

#include <QString>

namespace tinctoria {

// The name of a document kind as screens and documents show it: "Proforma", "Faktura korygująca", "Faktura
// zaliczkowa", "Faktura końcowa", and "Faktura VAT" for an invoice or any other kind.
QString invoiceKindLabel(const QString& kind);

} // namespace tinctoria
