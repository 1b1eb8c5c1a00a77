/*
 * Checks a signed integer of unlimited size: reading, adding, subtracting, ordering, scaling by
 * powers of ten and formatting as an amount. Results are mostly compared as decimal text, because
 * many of them fit no built-in type.
 */
#include "support/TestSupport.h"

#include "base/BigInteger.h"
#include "base/Formatting.h"

using namespace tinctoria;
using test::runTask;

namespace test_big_integer {

// Dereferences the optional without a check, so the digits must be valid. Tests of rejected text
// call fromDecimal directly.
BigInteger big(const char* digits) { return *BigInteger::fromDecimal(QString::fromLatin1(digits)); }

// The difference is signed and taken as a − b: for -5 and 5 the sum is 0 and the difference -10.
struct SumCase {
    const char* a;
    const char* b;
    const char* sum;
    const char* difference;
};

class TestBigIntegerSums : public ::testing::TestWithParam<SumCase> {};

// Carries and borrows across limbs, signs on both sides and results far beyond 128 bits.
TEST_P(TestBigIntegerSums, AddsAndSubtractsExactly)
{
    const SumCase& c = GetParam();
    EXPECT_EQ((big(c.a) + big(c.b)).toDecimal(), QString::fromLatin1(c.sum));
    EXPECT_EQ((big(c.a) - big(c.b)).toDecimal(), QString::fromLatin1(c.difference));
}

INSTANTIATE_TEST_SUITE_P(
    Values, TestBigIntegerSums,
    ::testing::Values(SumCase{"0", "0", "0", "0"}, SumCase{"999999999", "1", "1000000000", "999999998"},
                      SumCase{"1000000000", "-1", "999999999", "1000000001"}, SumCase{"-5", "5", "0", "-10"},
                      SumCase{"-1000000000000000000", "1", "-999999999999999999", "-1000000000000000001"},
                      SumCase{"1", "1000000000000000000000", "1000000000000000000001", "-999999999999999999999"},
                      // 2^128 and beyond: no wrap.
                      SumCase{"340282366920938463463374607431768211455", "1", "340282366920938463463374607431768211456",
                              "340282366920938463463374607431768211454"},
                      SumCase{"-999999999999999999999999999999999999999999", "-1",
                              "-1000000000000000000000000000000000000000000",
                              "-999999999999999999999999999999999999999998"}));

TEST(TestBigInteger, ReadsOnlyPlainDecimalIntegers)
{
    // Reading normalises the number: leading zeros go, and a negative zero loses its sign, so
    // equal values have one text.
    EXPECT_EQ(big("-000120").toDecimal(), QStringLiteral("-120"));
    EXPECT_EQ(big("-0").toDecimal(), QStringLiteral("0"));
    EXPECT_FALSE(big("-0").isNegative());
    // The last text is 12 in Arabic-Indic digits, which a Unicode-aware digit test would accept.
    // It needs fromUtf8, where big() reads Latin-1.
    for (const char* text : {"", "-", "+1", "1.5", "1 000", "12a", "١٢"})
        EXPECT_FALSE(BigInteger::fromDecimal(QString::fromUtf8(text))) << text;
}

TEST(TestBigInteger, OrdersBySignAndMagnitude)
{
    const QList<BigInteger> ascending = {
        big("-100000000000000000000"), big("-1"), BigInteger(), big("1"), big("999999999"), big("1000000000"),
        big("100000000000000000000")};
    // Compares neighbours, so the list must stay strictly ascending. It crosses zero and a change
    // of length on both sides.
    for (qsizetype i = 0; i + 1 < ascending.size(); ++i) {
        EXPECT_LT(ascending[i], ascending[i + 1]) << i;
        EXPECT_GT(ascending[i + 1], ascending[i]) << i;
        EXPECT_NE(ascending[i], ascending[i + 1]) << i;
    }
    EXPECT_EQ(BigInteger(qint64(-42)), big("-42"));
    // The magnitude, 2^63, is one more than a qint64 can hold, so the sign cannot be removed by
    // negating in 64 bits.
    EXPECT_EQ(BigInteger(std::numeric_limits<qint64>::min()).toDecimal(), QStringLiteral("-9223372036854775808"));
}

TEST(TestBigInteger, MultipliesByPowersOfTen)
{
    EXPECT_EQ(big("123").timesPowerOfTen(0).toDecimal(), QStringLiteral("123"));
    EXPECT_EQ(big("-123").timesPowerOfTen(2).toDecimal(), QStringLiteral("-12300"));
    // The product has 19 digits and is already above the qint64 maximum of about 9.22 × 10^18.
    EXPECT_EQ(big("999999999").timesPowerOfTen(10).toDecimal(), QStringLiteral("9999999990000000000"));
    EXPECT_EQ(big("7").timesPowerOfTen(40).toDecimal(), QStringLiteral("7") + QString(40, u'0'));
    // Zero must not gain digits: the text is "0" and not "000000".
    EXPECT_EQ(BigInteger().timesPowerOfTen(5).toDecimal(), QStringLiteral("0"));
}

TEST(TestBigInteger, FormatsAsMinorUnits)
{
    // The last two digits follow the dot, and short values are padded with zeros: 5 becomes 0.05.
    EXPECT_EQ(formatMinorUnitsBig(big("5")), QStringLiteral("0.05"));
    EXPECT_EQ(formatMinorUnitsBig(big("-8000")), QStringLiteral("-80.00"));
    EXPECT_EQ(formatMinorUnitsBig(BigInteger()), QStringLiteral("0.00"));
    EXPECT_EQ(formatMinorUnitsBig(big("340282366920938463463374607431768211456")),
              QStringLiteral("3402823669209384634633746074317682114.56"));
}

} // namespace test_big_integer
