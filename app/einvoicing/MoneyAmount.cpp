/*
 * Turns a typed amount into whole hundredths without floating point. Text with inner blanks must
 * first pass the grouping check and then loses them; what remains is checked and read digit by
 * digit. The normalized form is the parsed value formatted again, so both functions refuse the
 * same texts.
 */
#include "einvoicing/MoneyAmount.h"

#include "base/Errors.h"
#include "base/Formatting.h"
#include "einvoicing/EinvoicingTexts.h"

namespace tinctoria {

namespace {

constexpr char16_t noBreakSpace = 0x00A0;
// With two decimals, up to 16 unit digits would still fit a qint64; 17 could overflow it.
constexpr qsizetype longestUnits = 14;

// ASCII digits only, as the parser subtracts u'0' from each one.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isGroupSeparator(QChar c) { return c == u' ' || c == noBreakSpace; }

// The number of digits from `i` on.
qsizetype digitsFrom(QStringView text, qsizetype i)
{
    qsizetype end = i;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - i;
}

// Whether the text from `i` is nothing, or "." or "," followed by one or two digits and nothing else.
bool isDecimalTail(QStringView text, qsizetype i, bool commaAllowed)
{
    if (i == text.size())
        return true;
    if (text[i] != u'.' && !(commaAllowed && text[i] == u','))
        return false;
    // A separator with nothing after it, as in "5.", counts zero digits and is refused.
    const qsizetype fraction = digitsFrom(text, i + 1);
    return fraction >= 1 && fraction <= 2 && i + 1 + fraction == text.size();
}

// -?\d{1,3}(?:[ \u00a0]\d{3})+(?:[.,]\d{1,2})?
bool isGroupedAmount(QStringView text)
{
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const qsizetype lead = digitsFrom(text, i);
    if (lead < 1 || lead > 3)
        return false;
    i += lead;
    int groups = 0;
    while (i < text.size() && isGroupSeparator(text[i])) {
        // Exactly three digits must follow each separator: "1 234 567,8" moves i from 1 to 5 to 9,
        // while "1 2345" fails.
        if (digitsFrom(text, i + 1) != 3)
            return false;
        i += 4;
        ++groups;
    }
    return groups > 0 && isDecimalTail(text, i, true);
}

} // namespace

BigInteger parseMoneyAmount(const QString& text)
{
    QString value = text.trimmed();
    if (value.contains(u' ') || value.contains(QChar(noBreakSpace))) {
        if (!isGroupedAmount(value))
            throw StateError(einvoicingText::badGrouping());
        value.remove(u' ');
        value.remove(QChar(noBreakSpace));
    }
    // From here only "." marks decimals; a text like "1,2,3" becomes "1.2.3" and fails the tail
    // check.
    value.replace(u',', u'.');
    // -?\d{1,14}(?:\.\d{1,2})?
    const bool negative = value.startsWith(u'-');
    const qsizetype unitsStart = negative ? 1 : 0;
    const qsizetype units = digitsFrom(value, unitsStart);
    if (units < 1 || units > longestUnits || !isDecimalTail(value, unitsStart + units, false))
        throw StateError(einvoicingText::badAmount());
    // At most 16 digits: the amount fits a 64-bit integer.
    qint64 minor = 0;
    for (qsizetype i = unitsStart; i < unitsStart + units; ++i)
        minor = minor * 10 + (value[i].unicode() - u'0');
    const qsizetype fractionStart = unitsStart + units + 1;
    // Missing decimals count as zeros: "-0,5" goes 0, 5, 50 and returns -50.
    for (qsizetype k = 0; k < 2; ++k) {
        const qsizetype at = fractionStart + k;
        minor = minor * 10 + (at < value.size() ? value[at].unicode() - u'0' : 0);
    }
    return BigInteger(negative ? -minor : minor);
}

QString normalizedMoneyAmount(const QString& text) { return formatMinorUnitsBig(parseMoneyAmount(text)); }

} // namespace tinctoria
