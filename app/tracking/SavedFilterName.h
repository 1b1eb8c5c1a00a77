#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

// The longest name the "Zapisz własny filtr" dialog takes.
inline constexpr int maxSavedFilterNameLength = 60;

// The field message for a name typed in the "Zapisz własny filtr" dialog, or none when the name can be saved
// (trimmed): an empty name, or one that differs from a saved one only in letter case, is refused.
std::optional<QString> savedFilterNameError(const QString& typed, const QStringList& existingNames);

} // namespace tinctoria
