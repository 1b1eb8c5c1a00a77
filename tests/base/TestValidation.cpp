/*
 * Runs the date, NIP and decimal validators over tables of sample texts. Each parameterized suite
 * turns the UTF-16 text of a TextCase into a QString and compares the validator's answer with the
 * flag beside it, so a new case is one more row. Plain tests cover what one row cannot say: a NIP
 * prefix tried with ten different last digits, and the values that parseDecimal returns.
 */
#include "support/TestSupport.h"

#include "base/Validation.h"

using namespace tinctoria;

namespace {

struct TextCase {
    const char16_t* text;
    bool valid;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase. The quotes make leading and trailing spaces visible when a row fails.
void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << QString::fromUtf16(c.text).toStdString() << '"'; }

class TestValidationIsoDate : public ::testing::TestWithParam<TextCase> {};

TEST_P(TestValidationIsoDate, AcceptsOnlyRealDatesAfter1899)
{
    EXPECT_EQ(isValidIsoDate(QString::fromUtf16(GetParam().text)), GetParam().valid);
}

// Several rows sit on both sides of a limit: 1900-01-01 passes and the day before it fails, and 29
// February passes in the leap year 2024 but fails in 2023.
INSTANTIATE_TEST_SUITE_P(Texts, TestValidationIsoDate,
                         ::testing::Values(TextCase{u"1900-01-01", true}, TextCase{u"2024-02-29", true},
                                           TextCase{u"2024-12-31", true}, TextCase{u"2024-5-01", false},
                                           TextCase{u"2023-02-30", false}, TextCase{u"2024-02-30", false},
                                           TextCase{u"2023-02-29", false}, TextCase{u"2024-13-01", false},
                                           TextCase{u"2024-00-10", false}, TextCase{u"1899-12-31", false},
                                           TextCase{u" 2024-05-01", false}, TextCase{u"2024-05-01 ", false},
                                           TextCase{u"2024-05-01T10:00", false}, TextCase{u"", false},
                                           // Arabic-Indic digits are digits, but not the ASCII ones the form needs.
                                           TextCase{u"\u0662\u0660\u0662\u0664-05-01", false}));

class TestValidationNip : public ::testing::TestWithParam<TextCase> {};

TEST_P(TestValidationNip, ChecksTheWeightedDigit)
{
    EXPECT_EQ(isValidNip(QString::fromUtf16(GetParam().text)), GetParam().valid);
}

// 526-025-09-95: 5*6 + 2*5 + 6*7 + 0*2 + 2*3 + 5*4 + 0*5 + 9*6 + 9*7 = 225, and 225 mod 11 = 5.
INSTANTIATE_TEST_SUITE_P(Texts, TestValidationNip,
                         ::testing::Values(TextCase{u"5260250995", true}, TextCase{u"526-025-09-95", true},
                                           TextCase{u"PL 526 025 09 95", true}, TextCase{u"5260250994", false},
                                           TextCase{u"526025099", false}, TextCase{u"52602509950", false},
                                           TextCase{u"", false}, TextCase{u"abcdefghij", false},
                                           TextCase{u"1234563218", true}, TextCase{u"1234563219", false},
                                           TextCase{u"0000000000", true}));

TEST(TestValidation, NipWithRemainderTenIsNeverValid)
{
    // 001000002: 7*1 + 7*2 = 21, and 21 mod 11 = 10.
    for (int last = 0; last <= 9; ++last)
        EXPECT_FALSE(isValidNip(QStringLiteral("001000002") + QString::number(last))) << last;
    // Ending in 0, this is the number that would pass if a remainder of 10 were folded to 0.
    EXPECT_FALSE(isValidNip(QStringLiteral("001-000-00-20")));
}

class TestValidationDecimal : public ::testing::TestWithParam<TextCase> {};

TEST_P(TestValidationDecimal, AcceptsEmptyOrNonNegativeFiniteNumbers)
{
    EXPECT_EQ(isValidNonNegativeDecimal(QString::fromUtf16(GetParam().text)), GetParam().valid);
}

// Blank text counts as valid because the field may be left empty. "-0" passes since negative zero
// is not less than zero, while "1e400" fails because it is beyond the range of a double.
INSTANTIATE_TEST_SUITE_P(Texts, TestValidationDecimal,
                         ::testing::Values(TextCase{u"", true}, TextCase{u"   ", true}, TextCase{u"0", true},
                                           TextCase{u"12,5", true}, TextCase{u"12.5", true}, TextCase{u"1e3", true},
                                           TextCase{u"-0", true}, TextCase{u" 7,25 ", true}, TextCase{u"-1", false},
                                           TextCase{u"abc", false}, TextCase{u"1,2,3", false},
                                           TextCase{u"Infinity", false}, TextCase{u"NaN", false},
                                           TextCase{u"1e400", false}, TextCase{u"-0,01", false}));

TEST(TestValidation, ParseDecimalReadsTheComma)
{
    // Exact comparison works here because 12.5, 0.75 and 3.25 have exact binary forms.
    EXPECT_EQ(parseDecimal(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(parseDecimal(QStringLiteral(" 0.75 ")), 0.75);
    EXPECT_EQ(parseDecimal(QStringLiteral("-3,25")), -3.25);
    // Empty text has no value here, although isValidNonNegativeDecimal accepts it.
    EXPECT_EQ(parseDecimal(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(parseDecimal(QStringLiteral("12 zł")), std::nullopt);
}

} // namespace
