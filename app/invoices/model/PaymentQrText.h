#pragma once
// The bank-transfer QR code printed on an issued invoice: the Polish banks' 2D transfer layout, nine fields joined
// by "|": the seller's NIP, "PL", the 26 digits of the account, the amount due in grosze (at least 6 digits), the
// seller's name (20 characters at most), the document number (32 at most) and three empty fields.

#include "invoices/model/Invoice.h"

#include <QString>

#include <optional>

namespace tinctoria {

// The payload, or none when the document asks for no transfer: it must be issued, in PLN, not converted into an
// invoice, with a balance (gross minus every payment entry) above 0 and below 100,000,000.00, paid by "Przelew"
// without split payment, with a number, a valid Polish account and a seller NIP that passes its check. Names and
// numbers lose "|" and line breaks and are cut by whole characters, never inside a surrogate pair.
std::optional<QString> buildPaymentQrText(const Invoice& document);

} // namespace tinctoria
