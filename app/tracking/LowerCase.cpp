#include "tracking/LowerCase.h"

#include <QChar>
#include <QString>

#include <algorithm>

namespace tinctoria {

char16_t lowerCaseUnit(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    return char16_t(QChar::toLower(char32_t(c)));
}

void makeLowerCase(std::u16string& text)
{
    if (!std::all_of(text.cbegin(), text.cend(), lowersUnitByUnit)) {
        const QString lower = QStringView(text.data(), qsizetype(text.size())).toString().toLower();
        text.assign(QStringView(lower).utf16(), std::size_t(lower.size()));
        return;
    }
    for (char16_t& c : text)
        c = lowerCaseUnit(c);
}

QString lowerCased(QString text)
{
    const QStringView units(text);
    if (!std::all_of(units.cbegin(), units.cend(), [](QChar c) { return lowersUnitByUnit(c.unicode()); }))
        return std::move(text).toLower();
    // A text no one else holds is lowered where it lies: one pass, no copy.
    for (QChar& c : text)
        c = QChar(lowerCaseUnit(c.unicode()));
    return text;
}

} // namespace tinctoria
