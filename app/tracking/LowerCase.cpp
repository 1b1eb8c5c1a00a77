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

QString lowerCased(QStringView text)
{
    std::u16string units(text.utf16(), std::size_t(text.size()));
    makeLowerCase(units);
    return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
}

} // namespace tinctoria
