#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <compare>
#include <optional>

namespace tinctoria {

// A signed integer of any size, for money that is summed over many documents or read from decimal texts of up to
// forty digits: no sum of it ever wraps. Amounts of everyday size (up to 36 digits) live without a heap allocation.
class BigInteger {
public:
    BigInteger() = default;
    BigInteger(qint64 value); // NOLINT(google-explicit-constructor): amounts mix freely with plain integers

    // An optional "-" followed by at least one ASCII digit and nothing else; none for any other text.
    static std::optional<BigInteger> fromDecimal(QStringView text);

    bool isZero() const noexcept { return m_limbs.isEmpty(); }
    bool isNegative() const noexcept { return m_negative; }
    // -1, 0 or 1.
    int sign() const noexcept { return isZero() ? 0 : (m_negative ? -1 : 1); }

    BigInteger operator-() const;
    BigInteger abs() const;
    BigInteger& operator+=(const BigInteger& other);
    BigInteger& operator-=(const BigInteger& other);
    friend BigInteger operator+(BigInteger a, const BigInteger& b) { return a += b; }
    friend BigInteger operator-(BigInteger a, const BigInteger& b) { return a -= b; }
    // The value times 10 to the power `exponent` (>= 0).
    BigInteger timesPowerOfTen(int exponent) const;

    friend bool operator==(const BigInteger& a, const BigInteger& b);
    friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b);

    // "-1234", "0": the plain decimal form.
    QString toDecimal() const;
    // The digits of the absolute value, without sign or leading zeros ("0" for zero).
    QString magnitudeDigits() const;

private:
    // Limbs of base 10^9, least significant first, without leading zero limbs; zero has none and is never negative.
    using Limbs = QVarLengthArray<quint32, 4>;

    static int compareMagnitude(const Limbs& a, const Limbs& b);
    static void addMagnitude(Limbs& into, const Limbs& other);
    // into = into - other, where |into| >= |other|.
    static void subtractMagnitude(Limbs& into, const Limbs& other);
    void trim();

    bool m_negative = false;
    Limbs m_limbs;
};

} // namespace tinctoria
