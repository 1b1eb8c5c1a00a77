/*
 * Adds decimal texts without rounding by holding the total as one big integer and a count of
 * decimals. read checks a text and turns it into such a pair, add brings both sides to the larger
 * scale, and text puts the point back.
 */
#include "purchases/DecimalSum.h"

namespace tinctoria {

namespace {

constexpr qsizetype longestUnits = 30;
constexpr qsizetype longestFraction = 10;
// Digits that always fit a 64-bit integer.
constexpr qsizetype fastDigits = 18;

bool isDecimalDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

std::optional<DecimalSum::Value> DecimalSum::read(const QString& text)
{
    const qsizetype size = text.size();
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const bool negative = i == 1;
    const qsizetype unitsStart = i;
    while (i < size && isDecimalDigit(text.at(i)))
        ++i;
    const qsizetype units = i - unitsStart;
    if (units < 1 || units > longestUnits)
        return std::nullopt;
    qsizetype fraction = 0;
    if (i < size) {
        if (text.at(i) != u'.')
            return std::nullopt;
        const qsizetype fractionStart = ++i;
        while (i < size && isDecimalDigit(text.at(i)))
            ++i;
        fraction = i - fractionStart;
        // A point must be followed by digits up to the end of the text, so "12." and "1.5x" give
        // none.
        if (i != size || fraction < 1 || fraction > longestFraction)
            return std::nullopt;
    }
    // Short numbers are built in a plain 64-bit integer, leaving the big integer parser to the
    // longer ones.
    if (units + fraction <= fastDigits) {
        qint64 value = 0;
        for (qsizetype k = unitsStart; k < size; ++k) {
            if (text.at(k) != u'.')
                value = value * 10 + (text.at(k).unicode() - u'0');
        }
        return std::pair{BigInteger(negative ? -value : value), int(fraction)};
    }
    QString digits = text.mid(unitsStart);
    digits.remove(u'.');
    const BigInteger magnitude = *BigInteger::fromDecimal(digits);
    return std::pair{negative ? -magnitude : magnitude, int(fraction)};
}

void DecimalSum::add(const Value& value)
{
    const auto& [amount, decimals] = value;
    // The sum only ever grows in scale. With 1.50 held as 150 at scale 2, adding 1.125 makes it
    // 1500 at scale 3, then 2625, which reads "2.625".
    if (decimals > m_scale) {
        m_sum = m_sum.timesPowerOfTen(decimals - m_scale);
        m_scale = decimals;
    }
    m_sum += decimals < m_scale ? amount.timesPowerOfTen(m_scale - decimals) : amount;
}

QString DecimalSum::text() const
{
    QString digits = m_sum.magnitudeDigits();
    // At least one digit must stand before the point: 5 at scale 2 becomes "005" and then "0.05".
    while (digits.size() < m_scale + 1)
        digits.prepend(u'0');
    QString out = digits.left(digits.size() - m_scale) + u'.' + digits.right(m_scale);
    if (m_sum.isNegative())
        out.prepend(u'-');
    return out;
}

} // namespace tinctoria
