// What the payment and settlement dialogs accept, and the payment deadline picker's days.

#include "support/TestSupport.h"

#include "orders/OrderPaymentForm.h"
#include "records/OrderPaymentStatus.h"

namespace tinctoria::test {
namespace {

TEST(OrderMoneyForms, PaymentAmountNeedsAMoneyAmount)
{
    // Spaces are trimmed and a comma works as the decimal separator. Zero is a valid amount, but
    // empty text is not read as zero. Three decimals are refused, and so is "inf", which some
    // number parsers accept.
    const std::vector<std::pair<QString, std::optional<double>>> rows{
        {QStringLiteral("100"), 100.0},
        {QStringLiteral(" 99,99 "), 99.99},
        {QStringLiteral("0"), 0.0},
        {QStringLiteral("12.345"), std::nullopt},
        {QStringLiteral("-5"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("inf"), std::nullopt},
    };
    for (const auto& [text, amount] : rows)
        EXPECT_EQ(parsePaymentAmount(text), amount) << text.toStdString();
}

TEST(OrderMoneyForms, PaymentStatusFromGrosze)
{
    // A fixed day is passed in as today, so the overdue rows do not depend on when the test runs.
    const QDate today(2026, 3, 15);
    struct Row {
        double paid;
        double gross;
        std::optional<QDate> deadline;
        const char* status;
    };
    // An unpaid order is overdue only from the day after its deadline; on the deadline itself it
    // is still "unpaid". Paying more than the price counts as paid. A price of zero with nothing
    // paid stays "unpaid", so comparing paid with gross alone is not enough.
    const std::vector<Row> rows{
        {100.0, 100.0, std::nullopt, "paid"},         {99.99, 100.0, std::nullopt, "partial"},
        {0.0, 100.0, today.addDays(-1), "overdue"},   {0.0, 100.0, today, "unpaid"},
        {120.0, 100.0, std::nullopt, "paid"},         {0.0, 0.0, std::nullopt, "unpaid"},
        {0.004, 100.0, today.addDays(-1), "overdue"}, // below half a grosz counts as nothing paid
        {99.995, 100.0, std::nullopt, "paid"},        // rounds up to the full 100.00
    };
    for (const Row& row : rows)
        EXPECT_EQ(orderPaymentStatus(row.paid, row.gross, row.deadline, today), QString::fromLatin1(row.status))
            << row.paid << " of " << row.gross;
}

TEST(OrderMoneyForms, PaymentDeadlinePicker)
{
    const QDate today(2026, 3, 15);
    // Without a deadline the picker opens a week from today: 15 March plus 7 days is 22 March. A
    // stored deadline is used instead, but one before the first selectable day, such as 1 May
    // 2019, is moved up to 1 January 2020.
    const DayRange none = paymentDuePickerRange(std::nullopt, today);
    EXPECT_EQ(none.first, QDate(2020, 1, 1));
    EXPECT_EQ(none.last, QDate(2100, 1, 1));
    EXPECT_EQ(none.initial, QDate(2026, 3, 22));
    EXPECT_EQ(paymentDuePickerRange(QDate(2026, 3, 15), today).initial, QDate(2026, 3, 15));
    EXPECT_EQ(paymentDuePickerRange(QDate(2019, 5, 1), today).initial, QDate(2020, 1, 1));
    EXPECT_EQ(paymentDeadlineText(std::nullopt), QStringLiteral("Termin płatności"));
    EXPECT_EQ(paymentDeadlineText(QDate(2026, 3, 5)), QStringLiteral("05.03.2026"));
}

TEST(OrderMoneyForms, SettlementReadsEmptyAsZeroAndRefusesWhatIsNotANumber)
{
    // The empty third text is read as a labour cost of 0.0, unlike in the payment field, where
    // empty text is refused. Three decimals also pass this parser, though parsePaymentAmount
    // refuses them.
    const std::optional<SettlementAmounts> read =
        parseSettlementAmounts(QStringLiteral("250"), QStringLiteral("1,5"), QString(), QStringLiteral("10.123"));
    ASSERT_TRUE(read.has_value());
    EXPECT_DOUBLE_EQ(read->revenueGross, 250.0);
    EXPECT_DOUBLE_EQ(read->powderCost, 1.5);
    EXPECT_DOUBLE_EQ(read->laborCost, 0.0);
    EXPECT_DOUBLE_EQ(read->otherCost, 10.123); // the store refuses the third decimal
    // A single bad field refuses the whole set, even when the others are empty and would read as
    // zero.
    EXPECT_FALSE(parseSettlementAmounts(QStringLiteral("abc"), {}, {}, {}).has_value());
    EXPECT_FALSE(parseSettlementAmounts({}, {}, QStringLiteral("-1"), {}).has_value());
    // Zero is shown as an empty field here, which parseSettlementAmounts reads back as zero.
    // moneyText prints the same value as 0.00.
    EXPECT_EQ(moneyTextOrEmpty(0.0), QString());
    EXPECT_EQ(moneyText(0.0), QStringLiteral("0.00"));
    EXPECT_EQ(moneyTextOrEmpty(12.5), QStringLiteral("12.50"));
}

} // namespace
} // namespace tinctoria::test
