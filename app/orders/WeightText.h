#pragma once

#include <QString>

#include <optional>

namespace tinctoria {

// The optional weight of an order's elements as typed: kilograms with at most three decimals, 0 to 999 999.999.

// The field's message, or none for a valid or empty text.
std::optional<QString> weightTextMessage(const QString& text);
// The weight, none for an empty text. Throws FormatError with the field's message for an invalid one.
std::optional<double> weightTextKg(const QString& text);

} // namespace tinctoria
