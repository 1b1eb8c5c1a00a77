#pragma once

#include <QString>

#include <optional>

namespace tinctoria {

// The digits of a NIP as typed or pasted ("123-456-78-90", "123 456 78 90"); every other character is dropped.
QString nipDigits(const QString& text);

// What the NIP field keeps of a text: its digits, at most ten. Separators are removed before the limit, so a
// pasted "123-456-78-90" keeps all ten digits instead of being cut to "123-456-78".
QString nipFieldText(const QString& text);

// The refusal of a NIP on save: none for an empty NIP (private customers have none) or a valid one; otherwise
// the text to show.
std::optional<QString> nipSaveError(const QString& text);

} // namespace tinctoria
