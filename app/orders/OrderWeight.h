#pragma once
// The optional total weight of an order's elements, as typed in kg.

#include <QString>

#include <optional>

namespace tinctoria {

// The message for a weight text that cannot be saved; none for an empty text or a weight of 0 to 999 999.999 kg
// with at most three decimals (a comma or a point).
std::optional<QString> validateWeightKg(const QString& text);

// The weight in kg, none for an empty text. Throws FormatError with the message of validateWeightKg.
std::optional<double> parseWeightKg(const QString& text);

} // namespace tinctoria
