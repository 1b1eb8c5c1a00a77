/*
 * Folds a character by its position in two parallel strings, so each letter needs its base at the
 * same index.
 */
#include "base/PolishLetters.h"

#include <iterator>

namespace tinctoria {

QChar withoutPolishDiacritic(QChar lowerCase)
{
    static constexpr char16_t polish[] = u"ąćęłńóśźż";
    static constexpr char16_t base[] = u"acelnoszz";
    // The "+ 1" leaves out the terminating null.
    for (std::size_t i = 0; i + 1 < std::size(polish); ++i) {
        if (lowerCase.unicode() == polish[i])
            return QChar(base[i]);
    }
    return lowerCase;
}

} // namespace tinctoria
