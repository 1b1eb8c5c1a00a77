#pragma once

#include <QString>

namespace tinctoria {

// Workers have no e-mail address of their own: their sign-in address and password are made from the code the
// owner gave them and their PIN, the same way the backend's worker-account service makes them.

// Trimmed, upper-cased, every character outside A–Z and 0–9 removed.
QString normalizeStaffCode(const QString& code);
// Exactly 10 characters of A–Z and 2–9 (the characters invitation codes are drawn from); takes a normalised code.
bool isValidStaffCode(const QString& normalizedCode);
// Exactly 6 decimal digits; takes a trimmed PIN.
bool isValidStaffPin(const QString& trimmedPin);

// "staff-" + the normalised code in lower case + "@" + the staff sign-in domain.
QString staffEmail(const QString& code, const QString& signInDomain);
// The password prefix + the normalised code + ":" + the trimmed PIN.
QString staffPassword(const QString& code, const QString& pin, const QString& passwordPrefix);

} // namespace tinctoria
