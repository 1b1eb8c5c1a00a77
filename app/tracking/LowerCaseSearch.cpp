#include "tracking/LowerCaseSearch.h"

#include "tracking/LowerCase.h"

#include <utility>

namespace tinctoria {

LowerCaseSearch::LowerCaseSearch(QString needle)
    : m_needle(std::move(needle))
{
}

bool LowerCaseSearch::foundIn(QStringView text) const
{
    const qsizetype m = m_needle.size();
    const qsizetype n = text.size();
    if (m == 0)
        return true;
    const char16_t* t = text.utf16();
    const char16_t* q = QStringView(m_needle).utf16();
    const char16_t first = q[0];
    // Every character is looked at once (the last m - 1 only for the check), so a character that cannot be
    // lower-cased in place is always seen.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t[i];
        if (!lowersUnitByUnit(c))
            return foundInLowerCopy(text);
        if (i > n - m || lowerCaseUnit(c) != first)
            continue;
        qsizetype j = 1;
        while (j < m) {
            const char16_t next = t[i + j];
            if (!lowersUnitByUnit(next))
                return foundInLowerCopy(text);
            if (lowerCaseUnit(next) != q[j])
                break;
            ++j;
        }
        if (j == m)
            return true;
    }
    return false;
}

bool LowerCaseSearch::foundInLowerCopy(QStringView text) const { return text.toString().toLower().contains(m_needle); }

} // namespace tinctoria
