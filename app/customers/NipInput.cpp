/*
 * Reduces a typed NIP to its digits for display and for the check on save. Both start from
 * nipDigits, so they agree on which characters count.
 */
#include "customers/NipInput.h"

#include "base/Validation.h"
#include "store/AppStoreRules.h"

namespace tinctoria {

QString nipDigits(const QString& text) { return rules::taxNumberDigits(text); }

QString nipFieldText(const QString& text) { return nipDigits(text).left(10); }

std::optional<QString> nipSaveError(const QString& text)
{
    // Not cut to ten as in nipFieldText, so an eleven-digit number is refused rather than
    // shortened.
    const QString digits = nipDigits(text);
    if (digits.isEmpty() || isValidNip(digits))
        return std::nullopt;
    return QStringLiteral("Numer NIP jest nieprawidłowy. Sprawdź, czy ma 10 cyfr i czy nie ma w nim literówki, "
                          "albo zostaw pole puste.");
}

} // namespace tinctoria
