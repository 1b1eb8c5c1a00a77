/*
 * Checks the texts made for amounts and dates, and the currency taken from an invoice's extra
 * data. Amounts are whole hundredths, formatted with integer arithmetic. For dates the question is
 * whose day counts: the formatting functions keep the day of the value itself, while dateOnly
 * changes to the local day first. The tests whose result depends on this hold a LocalZone for
 * their whole length.
 */
#include "support/TestSupport.h"

#include "support/LocalZone.h"

#include "base/Errors.h"
#include "base/Formatting.h"

#include <limits>

using namespace tinctoria;

namespace {

using test::LocalZone;

struct MoneyCase {
    qint64 amount;
    const char* currency; // nullptr: the default
    const char16_t* expected;
};

class TestFormattingMoney : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(TestFormattingMoney, FormatsWithDecimalCommaAndCurrency)
{
    const MoneyCase& c = GetParam();
    // A null currency calls the overload without one, so the default itself is tested and not just
    // "PLN" passed in.
    const QString text = c.currency ? formatMoney(c.amount, QString::fromLatin1(c.currency)) : formatMoney(c.amount);
    EXPECT_EQ(text, QString::fromUtf16(c.expected));
}

// The sign must survive a whole part of zero: -5 gives -0,05. The 64-bit minimum is included
// because its magnitude does not fit in a qint64.
INSTANTIATE_TEST_SUITE_P(
    Amounts, TestFormattingMoney,
    ::testing::Values(MoneyCase{0, nullptr, u"0,00 zł"}, MoneyCase{5, nullptr, u"0,05 zł"},
                      MoneyCase{99, nullptr, u"0,99 zł"}, MoneyCase{100, nullptr, u"1,00 zł"},
                      MoneyCase{100, "PLN", u"1,00 zł"}, MoneyCase{-5, nullptr, u"-0,05 zł"},
                      MoneyCase{-12345, nullptr, u"-123,45 zł"}, MoneyCase{123456789, "EUR", u"1234567,89 EUR"},
                      MoneyCase{std::numeric_limits<qint64>::min(), nullptr, u"-92233720368547758,08 zł"}));

struct BigCase {
    BigMinorUnits amount;
    const char* expected;
};

class TestFormattingBig : public ::testing::TestWithParam<BigCase> {};

TEST_P(TestFormattingBig, FormatsWithDecimalDot)
{
    // Unlike formatMoney, this form uses a dot and adds no currency.
    EXPECT_EQ(formatMinorUnitsBig(GetParam().amount), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Amounts, TestFormattingBig,
                         ::testing::Values(BigCase{0, "0.00"}, BigCase{5, "0.05"}, BigCase{10, "0.10"},
                                           BigCase{-1, "-0.01"}, BigCase{-250, "-2.50"}, BigCase{100000, "1000.00"},
                                           // Beyond the 64-bit range: 2^64 grosze.
                                           BigCase{BigMinorUnits(1) << 64, "184467440737095516.16"}));

TEST(TestFormatting, FormatDatePlShowsTheTextsOwnDay)
{
    // Must live until the end of the test, since the local zone it sets applies while it exists.
    const LocalZone zone;
    EXPECT_EQ(formatDatePl(QStringLiteral("2024-05-01")), QStringLiteral("01.05.2024"));
    EXPECT_EQ(formatDatePl(QStringLiteral("2024-05-01T23:30:00")), QStringLiteral("01.05.2024"));
    // A UTC time stays on its UTC day even where local time is already the next day.
    EXPECT_EQ(formatDatePl(QStringLiteral("2024-05-01T23:30:00Z")), QStringLiteral("01.05.2024"));
    // Years before 1000 keep their leading zero, so the year has four digits.
    EXPECT_EQ(formatDatePl(QStringLiteral("0987-01-09")), QStringLiteral("09.01.0987"));
}

TEST(TestFormatting, FormatDatePlRejectsInvalidDates)
{
    // A lenient parser would roll 30 February over to 2 March; this one has to refuse it.
    EXPECT_THROW(formatDatePl(QStringLiteral("2023-02-30")), FormatError);
    EXPECT_THROW(formatDatePl(QStringLiteral("jutro")), FormatError);
}

TEST(TestFormatting, IsoDateFormsAgree)
{
    const LocalZone zone;
    const Instant local = *Instant::fromLocalFields(2024, 3, 7, 23, 59);
    EXPECT_EQ(formatDateIso(local), QStringLiteral("2024-03-07"));
    EXPECT_EQ(isoDateString(local), QStringLiteral("2024-03-07"));
    // The value's own day: 2024-03-07T23:30Z is 8 March in Warsaw, but the UTC value still shows 7 March.
    const Instant utc = *Instant::parseIso(u"2024-03-07T23:30:00Z");
    // Warsaw is one hour ahead in March, so 23:30 UTC is 00:30 on the 8th. The day changes only
    // after toLocal().
    EXPECT_EQ(formatDateIso(utc), QStringLiteral("2024-03-07"));
    EXPECT_EQ(formatDateIso(utc.toLocal()), QStringLiteral("2024-03-08"));
    EXPECT_EQ(isoDateString(QDate(987, 1, 9)), QStringLiteral("0987-01-09"));
    EXPECT_EQ(formatDateIso(QDate(987, 1, 9)), QStringLiteral("0987-01-09"));
}

TEST(TestFormatting, DateOnlyGivesLocalMidnightOfTheLocalDay)
{
    const LocalZone zone;
    const Instant lateEvening = *Instant::fromLocalFields(2024, 12, 31, 23, 30, 15, 250);
    // Hours, minutes, seconds and milliseconds are all dropped, and the result is a local time.
    EXPECT_EQ(dateOnly(lateEvening), *Instant::fromLocalFields(2024, 12, 31));
    EXPECT_FALSE(dateOnly(lateEvening).isUtc());
    // 23:30 UTC on 31 December is already 1 January in Warsaw.
    const Instant utc = *Instant::parseIso(u"2024-12-31T23:30:00Z");
    // The change to local time comes before the cut: 00:30 on 1 January becomes midnight of that
    // day.
    EXPECT_EQ(dateOnly(utc), *Instant::fromLocalFields(2025, 1, 1));
}

TEST(TestFormatting, InvoiceCurrencyComesFromExtras)
{
    // An empty object, a null document and a null value all fall back to PLN, so callers need not
    // check the extras first.
    EXPECT_EQ(invoiceCurrency(Json::object()), QStringLiteral("PLN"));
    EXPECT_EQ(invoiceCurrency(Json()), QStringLiteral("PLN"));
    EXPECT_EQ(invoiceCurrency(Json{{"currency", nullptr}}), QStringLiteral("PLN"));
    EXPECT_EQ(invoiceCurrency(Json{{"currency", "EUR"}}), QStringLiteral("EUR"));
    EXPECT_EQ(formatMoney(1050, invoiceCurrency(Json{{"currency", "EUR"}})), QStringLiteral("10,50 EUR"));
}

} // namespace
