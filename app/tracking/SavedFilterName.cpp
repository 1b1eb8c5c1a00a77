/*
 * Checks a typed filter name after trimming it, so blanks alone count as empty, and compares
 * lower-case forms: "Pilne " is refused when "PILNE" is saved.
 */
#include "tracking/SavedFilterName.h"

namespace tinctoria {

std::optional<QString> savedFilterNameError(const QString& typed, const QStringList& existingNames)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Wpisz nazwę filtra.");
    const QString lower = name.toLower();
    for (const QString& existing : existingNames) {
        if (existing.toLower() == lower)
            return QStringLiteral("Ta nazwa już istnieje. Wybierz inną.");
    }
    return std::nullopt;
}

} // namespace tinctoria
