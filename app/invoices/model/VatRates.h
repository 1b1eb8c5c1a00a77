#pragma once
// The VAT rate codes of sales-document lines and the checks that depend on them.

#include "invoices/model/InvoiceLine.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

// "23", "8", "5", "0", "zw" (exempt) and "np" (not subject to VAT), in the order the choices list them.
QStringList invoiceVatCodes();
bool isVatCode(const QString& code);
// The integer a code spells ("23" is 23); 0 for a code that spells none ("zw", "np").
qint64 vatRateOfCode(const QString& code);
// A line whose code is not one of the standard rates "23", "8" and "5".
bool isSpecialRateLine(const InvoiceLine& line);
// A line exempt from VAT ("zw").
bool isExemptLine(const InvoiceLine& line);

// Whether a line may stand on an issued document of the kind: a name and a unit, 0 < quantity <= 1000000000,
// |price| <= 1000000000 and not negative outside corrections, advance and final invoices, a discount of
// 0..10000 basis points, price mode "net" or "gross" and one of the six codes.
bool isValidInvoiceLine(const InvoiceLine& line, const QString& documentKind);

} // namespace tinctoria
