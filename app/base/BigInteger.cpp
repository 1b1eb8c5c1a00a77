/*
 * Implements signed whole numbers of arbitrary size with addition, subtraction, scaling by powers
 * of ten, comparison and decimal text. The magnitude is a list of base 1,000,000,000 limbs, least
 * significant first, with the sign kept apart. Two rules hold between operations: the highest limb
 * is not zero, and zero is an empty list that is not negative. Comparison and equality rely on
 * both, so code that can produce high zero limbs must finish with trim().
 */
#include "base/BigInteger.h"

#include <algorithm>

namespace tinctoria {

namespace {

// A limb holds nine decimal digits, which makes conversion to text simple. Two limbs and a carry
// reach at most 1,999,999,999, which still fits 32 unsigned bits.
constexpr quint32 limbBase = 1'000'000'000;
constexpr int limbDigits = 9;

} // namespace

// Splits the magnitude from the low end: 5,000,000,007 gives the limbs 7 and 5. Zero skips the
// loop and leaves the list empty.
BigInteger::BigInteger(qint64 value)
{
    m_negative = value < 0;
    // Unsigned arithmetic so the most negative value has a magnitude too.
    quint64 magnitude = m_negative ? quint64(0) - quint64(value) : quint64(value);
    while (magnitude != 0) {
        m_limbs.append(quint32(magnitude % limbBase));
        magnitude /= limbBase;
    }
}

// Accepts an optional minus and at least one ASCII digit. Empty text, a lone "-", a plus sign,
// spaces and other digits give none.
std::optional<BigInteger> BigInteger::fromDecimal(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.mid(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    BigInteger out;
    out.m_limbs.reserve((digits.size() + limbDigits - 1) / limbDigits);
    // Cuts groups of nine from the right end, so only the last group read may be shorter.
    // "1234567890123" gives the limbs 567890123 and 1234.
    for (qsizetype end = digits.size(); end > 0; end -= limbDigits) {
        const qsizetype start = std::max<qsizetype>(0, end - limbDigits);
        quint32 limb = 0;
        for (qsizetype i = start; i < end; ++i)
            limb = limb * 10 + quint32(digits[i].unicode() - u'0');
        out.m_limbs.append(limb);
    }
    out.m_negative = negative;
    // Must follow the sign: it removes limbs made by leading zeros and turns "-0" into plain zero.
    out.trim();
    return out;
}

void BigInteger::trim()
{
    while (!m_limbs.isEmpty() && m_limbs.back() == 0)
        m_limbs.removeLast();
    if (m_limbs.isEmpty())
        m_negative = false;
}

BigInteger BigInteger::operator-() const
{
    BigInteger out = *this;
    if (!out.isZero())
        out.m_negative = !out.m_negative;
    return out;
}

BigInteger BigInteger::abs() const
{
    BigInteger out = *this;
    out.m_negative = false;
    return out;
}

// Returns -1, 0 or 1, ignoring signs. More limbs means a larger number only because high zero
// limbs have been trimmed.
int BigInteger::compareMagnitude(const Limbs& a, const Limbs& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// Adds limb by limb with a carry of 0 or 1. Adding 1 to the single limb 999,999,999 leaves 0, and
// the carry is appended as a new limb 1.
void BigInteger::addMagnitude(Limbs& into, const Limbs& other)
{
    if (into.size() < other.size())
        into.resize(other.size(), 0);
    quint32 carry = 0;
    for (qsizetype i = 0; i < into.size(); ++i) {
        quint32 sum = into[i] + carry + (i < other.size() ? other[i] : 0);
        carry = sum >= limbBase ? 1 : 0;
        into[i] = carry ? sum - limbBase : sum;
        // Past the end of the other number and without a carry, the remaining limbs stay as they
        // are.
        if (!carry && i >= other.size())
            break;
    }
    if (carry)
        into.append(carry);
}

// Requires that into is not smaller than other, since a borrow left at the end would be lost.
// Limbs 0 and 1 minus 1 give 999,999,999 and 0, so the caller has to trim.
void BigInteger::subtractMagnitude(Limbs& into, const Limbs& other)
{
    qint64 borrow = 0;
    for (qsizetype i = 0; i < into.size(); ++i) {
        qint64 difference = qint64(into[i]) - borrow - (i < other.size() ? qint64(other[i]) : 0);
        borrow = difference < 0 ? 1 : 0;
        into[i] = quint32(borrow ? difference + limbBase : difference);
        if (!borrow && i >= other.size())
            break;
    }
}

BigInteger& BigInteger::operator+=(const BigInteger& other)
{
    if (other.isZero())
        return *this;
    if (isZero()) {
        *this = other;
        return *this;
    }
    if (m_negative == other.m_negative) {
        addMagnitude(m_limbs, other.m_limbs);
        return *this;
    }
    // The signs differ, so the smaller magnitude is taken from the larger, whose sign wins. For 5
    // + (-8) the else branch computes 8 - 5 and takes the minus, giving -3.
    if (compareMagnitude(m_limbs, other.m_limbs) >= 0) {
        subtractMagnitude(m_limbs, other.m_limbs);
    } else {
        Limbs larger = other.m_limbs;
        subtractMagnitude(larger, m_limbs);
        m_limbs = std::move(larger);
        m_negative = other.m_negative;
    }
    trim();
    return *this;
}

BigInteger& BigInteger::operator-=(const BigInteger& other) { return *this += -other; }

// Multiplies by ten to the exponent; an exponent of zero or below returns the number unchanged.
// For 5 and exponent 11, one zero limb is inserted and the factor is 100, giving the limbs 0 and
// 500.
BigInteger BigInteger::timesPowerOfTen(int exponent) const
{
    BigInteger out = *this;
    if (out.isZero())
        return out;
    // Whole limbs first (a shift), then the remaining factor below one limb.
    const int wholeLimbs = exponent / limbDigits;
    if (wholeLimbs > 0)
        out.m_limbs.insert(out.m_limbs.cbegin(), qsizetype(wholeLimbs), quint32(0));
    quint64 factor = 1;
    for (int i = 0; i < exponent % limbDigits; ++i)
        factor *= 10;
    if (factor > 1) {
        quint64 carry = 0;
        for (quint32& limb : out.m_limbs) {
            // The factor is at most 10^8, so the product fits 64 bits and the carry stays below
            // one limb.
            const quint64 product = quint64(limb) * factor + carry;
            limb = quint32(product % limbBase);
            carry = product / limbBase;
        }
        if (carry)
            out.m_limbs.append(quint32(carry));
    }
    return out;
}

bool operator==(const BigInteger& a, const BigInteger& b)
{
    return a.m_negative == b.m_negative && BigInteger::compareMagnitude(a.m_limbs, b.m_limbs) == 0;
}

// Different signs decide at once. With equal signs the magnitudes decide, reversed for negatives:
// 3 is smaller than 5, so -3 is greater than -5.
std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b)
{
    if (a.sign() != b.sign())
        return a.sign() <=> b.sign();
    const int magnitude = BigInteger::compareMagnitude(a.m_limbs, b.m_limbs);
    const int ordered = a.m_negative ? -magnitude : magnitude;
    return ordered <=> 0;
}

QString BigInteger::magnitudeDigits() const
{
    if (isZero())
        return QStringLiteral("0");
    QString out = QString::number(m_limbs.back());
    out.reserve(int(m_limbs.size()) * limbDigits);
    // The highest limb is written without padding, the lower ones padded to nine digits, or their
    // inner zeros would vanish: limbs 7 and 5 give "5000000007".
    for (qsizetype i = m_limbs.size() - 2; i >= 0; --i)
        out += QString::number(m_limbs[i]).rightJustified(limbDigits, QLatin1Char('0'));
    return out;
}

QString BigInteger::toDecimal() const { return m_negative ? QLatin1Char('-') + magnitudeDigits() : magnitudeDigits(); }

} // namespace tinctoria
