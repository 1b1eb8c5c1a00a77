#pragma once
// Checks of what users type into the shared fields.

#include <QString>

#include <optional>

namespace tinctoria {

// A real calendar date written exactly "yyyy-MM-dd", after 1899.
bool isValidIsoDate(const QString& text);

// A Polish tax identification number: ten digits once everything but the digits is removed, the last being the
// weighted check digit.
bool isValidNip(const QString& text);

// A decimal field's number: trimmed, "," read as the decimal point, exponents allowed. None when the text is not a
// number (an empty text is not a number either).
std::optional<double> parseDecimal(const QString& text);
// The amount a price or hours field stands for: its number, 0 when the text is not one.
double decimalOrZero(const QString& text);

// Empty (the field is optional) or a finite decimal number >= 0, with "," or "." as the decimal point.
bool isValidNonNegativeDecimal(const QString& text);

} // namespace tinctoria
