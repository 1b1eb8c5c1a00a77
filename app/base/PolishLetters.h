#pragma once

#include <QChar>

namespace tinctoria {

// A lower-case Polish letter without its diacritic ("ą" → "a", "ł" → "l", both "ź" and "ż" → "z"); any other
// character as it is. Searches fold texts with it after lower-casing them.
QChar withoutPolishDiacritic(QChar lowerCase);

} // namespace tinctoria
