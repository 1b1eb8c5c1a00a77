#pragma once

#include <QString>
#include <QStringView>

#include <string>

namespace tinctoria {

// Lower case exactly as QString::toLower() makes it, unit by unit, for the order list's search: Qt's own conversion
// costs several nanoseconds per character, which over every order's search text is most of a keystroke's budget.

// Whether the character's lower case is exactly one UTF-16 unit standing in its place. Not so for surrogates (the
// halves of characters beyond the first 65,536) and for "İ", whose lower case is two characters.
inline bool lowersUnitByUnit(char16_t c) { return c < 0xD800 ? c != 0x0130 : c >= 0xE000; }

// The lower case of a character for which lowersUnitByUnit holds.
char16_t lowerCaseUnit(char16_t c);

// Whether lowersUnitByUnit holds for every unit of the text, so that it can be lowered where it lies.
bool lowersInPlace(QStringView text);

// Lowers units for which lowersUnitByUnit holds, where they lie.
void lowerInPlace(QChar* units, qsizetype size);

// Replaces the text by its lower case.
void makeLowerCase(std::u16string& text);

// The text in lower case, as QString::toLower() gives it; a text handed over is lowered in place.
QString lowerCased(QString text);

} // namespace tinctoria
