/*
 * Lowers UTF-16 text unit by unit where every unit has a one-unit lower case, and leaves other
 * texts to QString::toLower(). makeLowerCase and lowerCased check the whole text before writing,
 * so a text is lowered entirely one way or the other.
 */
#include "tracking/LowerCase.h"

#include <QChar>
#include <QString>

#include <algorithm>

namespace tinctoria {

char16_t lowerCaseUnit(char16_t c)
{
    // ASCII needs no Unicode look-up: 'A' (0x41) plus 0x20 gives 'a' (0x61).
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    return char16_t(QChar::toLower(char32_t(c)));
}

bool lowersInPlace(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return lowersUnitByUnit(c.unicode()); });
}

void lowerInPlace(QChar* units, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        units[i] = QChar(lowerCaseUnit(units[i].unicode()));
}

void makeLowerCase(std::u16string& text)
{
    const QStringView units(text.data(), qsizetype(text.size()));
    if (!lowersInPlace(units)) {
        const QString lower = units.toString().toLower();
        // The length can change here, "İ" becoming two units, so the text takes the size of the
        // result.
        text.assign(QStringView(lower).utf16(), std::size_t(lower.size()));
        return;
    }
    for (char16_t& c : text)
        c = lowerCaseUnit(c);
}

QString lowerCased(QString text)
{
    if (!lowersInPlace(text))
        return std::move(text).toLower();
    // A text no one else holds is lowered where it lies: one pass, no copy.
    lowerInPlace(text.data(), text.size());
    return text;
}

} // namespace tinctoria
