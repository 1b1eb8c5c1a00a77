/*
 * Checks integer division that rounds to the nearest whole number, with halves going away from
 * zero, in a 64-bit and a 128-bit form. A table covers signs, ties and the ends of the range;
 * separate tests cover the divisions that must throw.
 */
#include "support/TestSupport.h"

#include "base/DivideRounded.h"

#include <limits>
#include <stdexcept>

using namespace tinctoria;

namespace {

struct DivisionCase {
    qint64 a;
    qint64 d;
    qint64 expected;
};

class TestDivideRounded : public ::testing::TestWithParam<DivisionCase> {};

TEST_P(TestDivideRounded, RoundsHalvesAwayFromZero)
{
    // The tie decides: 149 / 100 gives 1 and 150 / 100 gives 2. Signs mirror this, so -5 / 2 =
    // -2.5 gives -3, and 5 / -2 does too.
    const DivisionCase& c = GetParam();
    EXPECT_EQ(divideRounded(c.a, c.d), c.expected) << c.a << " / " << c.d;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TestDivideRounded,
    ::testing::Values(DivisionCase{0, 7, 0}, DivisionCase{10, 5, 2}, DivisionCase{5, 2, 3}, DivisionCase{-5, 2, -3},
                      DivisionCase{7, 2, 4}, DivisionCase{-7, 2, -4}, DivisionCase{4, 3, 1}, DivisionCase{-4, 3, -1},
                      DivisionCase{5, 3, 2}, DivisionCase{-5, 3, -2}, DivisionCase{149, 100, 1},
                      DivisionCase{150, 100, 2}, DivisionCase{-150, 100, -2}, DivisionCase{-149, 100, -1},
                      DivisionCase{1, 1000, 0}, DivisionCase{500, 1000, 1}, DivisionCase{-500, 1000, -1},
                      DivisionCase{5, -2, -3}, DivisionCase{-5, -2, 3},
                      // Near the top of the range the sum before division would overflow in 64 bits.
                      DivisionCase{std::numeric_limits<qint64>::max(), 2, 4611686018427387904},
                      DivisionCase{std::numeric_limits<qint64>::min(), 2, -4611686018427387904}));

TEST(TestDivideRoundedErrors, ZeroDivisorThrows) { EXPECT_THROW(divideRounded(10, 0), std::domain_error); }

// The one 64-bit quotient that does not fit: it used to wrap round to the minimum itself.
TEST(TestDivideRoundedErrors, MinimumByMinusOneIsRefusedNotWrapped)
{
    // The quotient would be 2^63, one above the maximum. The two checks below show that its
    // neighbours still divide normally.
    EXPECT_THROW(divideRounded(std::numeric_limits<qint64>::min(), -1), std::overflow_error);
    EXPECT_EQ(divideRounded(std::numeric_limits<qint64>::min(), 1), std::numeric_limits<qint64>::min());
    EXPECT_EQ(divideRounded(std::numeric_limits<qint64>::max(), -1), -std::numeric_limits<qint64>::max());
}

TEST(TestDivideRoundedErrors, WideDivisionKeepsProductsBeyond64Bits)
{
    // The cast comes before the multiplication; in qint64 the product would overflow.
    const __int128 product = __int128(std::numeric_limits<qint64>::max()) * 10000;
    EXPECT_TRUE(divideRoundedWide(product, 10000) == std::numeric_limits<qint64>::max());
    // Adding 5000, half the divisor, makes an exact tie below zero, so the result moves one
    // further down.
    EXPECT_TRUE(divideRoundedWide(-product - 5000, 10000) == -__int128(std::numeric_limits<qint64>::max()) - 1);
    // This is -2^127, the 128-bit minimum. It is built in two steps because 2^127 itself does not
    // fit.
    const __int128 minimum = -(__int128(1) << 126) * 2;
    EXPECT_THROW(divideRoundedWide(minimum, -1), std::overflow_error);
    EXPECT_THROW(divideRoundedWide(1, 0), std::domain_error);
}

} // namespace
