#pragma once

#include <QString>

namespace tinctoria {

// A Polish bank account number: after the blanks and one leading "PL" are dropped, 26 digits that pass the IBAN
// check (mod 97 with the country code PL). Hyphens and other characters make it invalid.
bool isValidPolishAccountNumber(const QString& text);

} // namespace tinctoria
