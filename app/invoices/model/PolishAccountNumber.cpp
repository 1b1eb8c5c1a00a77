/*
 * Checks an account number by reducing the text to 26 digits and testing their IBAN remainder.
 */
#include "invoices/model/PolishAccountNumber.h"

namespace tinctoria {

bool isValidPolishAccountNumber(const QString& text)
{
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            compact.append(c);
    }
    compact = compact.toUpper();
    if (compact.startsWith(QLatin1String("PL")))
        compact.remove(0, 2);
    if (compact.size() != 26)
        return false;
    for (const QChar c : compact) {
        // Accepts ASCII digits only, since the arithmetic below subtracts u'0' from each
        // character.
        if (c < u'0' || c > u'9')
            return false;
    }
    // The check digits move behind the number, with "2521" (P = 25, L = 21) between.
    const QString rearranged = compact.mid(2) + QStringLiteral("2521") + compact.left(2);
    // The rearranged number has 30 digits, too many for 64 bits, so the remainder is taken digit
    // by digit; the intermediate value stays at or below 96 * 10 + 9 = 969.
    int remainder = 0;
    for (const QChar c : rearranged)
        remainder = (remainder * 10 + (c.unicode() - u'0')) % 97;
    return remainder == 1;
}

} // namespace tinctoria
