/*
 * Checks single field texts and returns at the first rule that fails, so a field shows one message
 * at a time.
 */
#include "invoices/editor/EditorFieldChecks.h"

#include "base/Validation.h"

#include <cmath>

namespace tinctoria {

std::optional<QString> requiredFieldValidator(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Uzupełnij to pole.");
    return std::nullopt;
}

std::optional<QString> numberFieldError(const QString& text, bool positive, bool percent)
{
    const QString failure = percent ? QStringLiteral("Od 0 do 100%.") : QStringLiteral("Podaj poprawną liczbę.");
    const std::optional<double> value = parseDecimal(text);
    // The finite test comes before the comparisons because NaN would pass them all. In a percent
    // field 100 passes and 100.5 fails here, before the upper limit below is reached.
    if (!value || !std::isfinite(*value) || *value < 0 || (positive && *value <= 0) || (percent && *value > 100))
        return failure;
    if (*value > 1000000)
        return QStringLiteral("Wartość jest zbyt duża.");
    return std::nullopt;
}

std::optional<QString> textFieldError(const QString& text, const QString& label, bool required, bool taxNumber)
{
    if (required && text.trimmed().isEmpty())
        return QStringLiteral("Uzupełnij ") + label + QLatin1Char('.');
    // The text is not trimmed here: spaces alone do not count as empty and go to isValidNip.
    if (taxNumber && !text.isEmpty() && !isValidNip(text))
        return QStringLiteral("Sprawdź NIP — 10 cyfr i poprawna suma kontrolna.");
    return std::nullopt;
}

} // namespace tinctoria
