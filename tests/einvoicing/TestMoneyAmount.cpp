/*
 * Checks how typed money text is read into minor units, or refused with a message for the user,
 * and how it is rewritten in its stored form. A table drives the reading test, where a row holds
 * either the expected units or the expected message.
 */
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "einvoicing/MoneyAmount.h"

using namespace tinctoria;
using test::runTask;

namespace test_money_amount {

struct AmountCase {
    const char16_t* text;
    const char* minorUnits; // nullptr: refused
    const char16_t* message;
};

// Rows are told apart by minorUnits: when it is null, the text must be refused and message is
// compared.
class TestMoneyAmount : public ::testing::TestWithParam<AmountCase> {};

TEST_P(TestMoneyAmount, ReadsOrRefusesTheText)
{
    const AmountCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    if (c.minorUnits) {
        EXPECT_EQ(parseMoneyAmount(text).toDecimal(), QString::fromLatin1(c.minorUnits));
        return;
    }
    EXPECT_EQ(test::thrownMessage([&] { parseMoneyAmount(text); }), QString::fromUtf16(c.message));
}

// Spaces between digits bring in the grouping rules, so "1 234,567" gets this message, while
// "12,345" without a space gets the other one.
constexpr const char16_t* grouping = u"Nieprawidłowe grupowanie cyfr kwoty.";
constexpr const char16_t* tooLong = u"Podaj kwotę do 14 cyfr i maksymalnie dwóch miejsc po przecinku.";

// "-0,5" gives -50, as a single decimal counts as tenths. Fourteen digits with two decimals are
// the largest amount accepted; fifteen digits are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, TestMoneyAmount,
    ::testing::Values(AmountCase{u"1 234,50", "123450", nullptr}, AmountCase{u"-0,5", "-50", nullptr},
                      AmountCase{u"1234.5", "123450", nullptr}, AmountCase{u"1\u00a0234,50", "123450", nullptr},
                      AmountCase{u"  12 345 678.9 ", "1234567890", nullptr}, AmountCase{u"0", "0", nullptr},
                      AmountCase{u"-1 000", "-100000", nullptr},
                      AmountCase{u"99999999999999.99", "9999999999999999", nullptr},
                      AmountCase{u"12 34", nullptr, grouping}, AmountCase{u"1234 567", nullptr, grouping},
                      AmountCase{u"1 234,567", nullptr, grouping}, AmountCase{u"1,234.56", nullptr, tooLong},
                      AmountCase{u"123456789012345", nullptr, tooLong}, AmountCase{u"", nullptr, tooLong},
                      AmountCase{u"12,345", nullptr, tooLong}, AmountCase{u"1e5", nullptr, tooLong},
                      AmountCase{u"+5", nullptr, tooLong}, AmountCase{u"٣", nullptr, tooLong}));

// Grouping spaces go, the comma becomes a point and the decimals are filled up to two.
TEST(TestMoneyAmountNormalised, WritesTheStoredForm)
{
    EXPECT_EQ(normalizedMoneyAmount(QStringLiteral("1 234,5")), QStringLiteral("1234.50"));
    EXPECT_EQ(normalizedMoneyAmount(QStringLiteral("-80")), QStringLiteral("-80.00"));
    EXPECT_EQ(normalizedMoneyAmount(QStringLiteral("0,05")), QStringLiteral("0.05"));
}

} // namespace test_money_amount
