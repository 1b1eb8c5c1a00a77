/*
 * Checks how the orders of a customer become a profitability figure. Order amounts are doubles in
 * złoty; each cost is rounded to whole grosze before it is added, and ProfitabilitySummary holds
 * integer sums. The trend and the displayed line are then derived from that summary alone, so the
 * table checks all three steps for each row.
 */
#include "support/TestSupport.h"

#include "customers/ProfitabilitySummary.h"
#include "records/OrderSettlementCost.h"

namespace tinctoria::test {
namespace {

Order order(OrderStatus status, double revenue, double powder, double labour = 0, double other = 0,
            bool internal = false)
{
    Order out;
    out.status = status;
    out.revenueGross = revenue;
    out.powderCost = powder;
    out.laborCost = labour;
    out.otherCost = other;
    out.isInternal = internal;
    out.energyCost = 99.99; // never part of the figures
    return out;
}

TEST(TestProfitabilitySummary, SettlementCostRoundsEachCostBeforeAdding)
{
    // 0.125 zł is 12.5 gr and rounds to 13, twice, giving 26. Adding first would give 0.25 zł,
    // that is 25.
    const Order halves = order(OrderStatus::collected, 0, 0.125, 0.125);
    EXPECT_EQ(settlementCostGrosze(halves), 26);
    EXPECT_DOUBLE_EQ(settlementCostTotal(halves), 0.26);
    // 10.004 rounds down to 1000 gr and 5.005 rounds up to 501.
    EXPECT_EQ(settlementCostGrosze(order(OrderStatus::collected, 0, 10.004, 5.005, 1.1)), 1000 + 501 + 110);
    EXPECT_EQ(settlementCostGrosze(order(OrderStatus::collected, 0, 0, 0)), 0);
}

struct SummaryCase {
    const char* label;
    QList<Order> orders;
    // Holds the number of counted orders, then revenue and cost in grosze.
    ProfitabilitySummary expected;
    ProfitabilityTrend trend;
    const char* line;
};

TEST(TestProfitabilitySummary, CountsCollectedOrdersOfCustomersOnly)
{
    // In the margin row the accepted order is left out. Revenue is 100000 + 23456 = 123456 and
    // cost is 40000 + 3456 = 43456, which leaves 80000 gr, and 80000 / 123456 = 64.8%. With zero
    // revenue there is nothing to divide by, so the margin reads 0.0% even though the result is a
    // loss.
    const SummaryCase cases[] = {
        {"nothing collected yet",
         {order(OrderStatus::accepted, 500, 100), order(OrderStatus::painted, 300, 50)},
         {0, 0, 0},
         ProfitabilityTrend::none,
         "Rentowność: brak odebranych zleceń"},
        {"collected internal production does not count",
         {order(OrderStatus::collected, 1000, 100, 0, 0, true)},
         {0, 0, 0},
         ProfitabilityTrend::none,
         "Rentowność: brak odebranych zleceń"},
        {"profit with margin",
         {order(OrderStatus::collected, 1000, 200, 150, 50), order(OrderStatus::collected, 234.56, 34.56),
          order(OrderStatus::accepted, 700, 10)},
         {2, 123456, 43456},
         ProfitabilityTrend::up,
         "Rentowność: 800.00 zł • marża 64.8%"},
        {"zero revenue with costs",
         {order(OrderStatus::collected, 0, 12.5, 0.125)},
         {1, 0, 1263},
         ProfitabilityTrend::down,
         "Rentowność: -12.63 zł • marża 0.0%"},
        {"loss",
         {order(OrderStatus::collected, 100, 150)},
         {1, 10000, 15000},
         ProfitabilityTrend::down,
         "Rentowność: -50.00 zł • marża -50.0%"},
        {"break-even is not a loss",
         {order(OrderStatus::collected, 80, 80)},
         {1, 8000, 8000},
         ProfitabilityTrend::up,
         "Rentowność: 0.00 zł • marża 0.0%"},
        {"large amounts are not grouped",
         {order(OrderStatus::collected, 1234567.89, 1000)},
         {1, 123456789, 100000},
         ProfitabilityTrend::up,
         "Rentowność: 1233567.89 zł • marża 99.9%"},
    };
    for (const SummaryCase& row : cases) {
        const ProfitabilitySummary summary = ProfitabilitySummary::of(row.orders);
        EXPECT_EQ(summary, row.expected) << row.label;
        EXPECT_EQ(profitabilityTrend(summary), row.trend) << row.label;
        EXPECT_EQ(profitabilityLineText(summary), QString::fromUtf8(row.line)) << row.label;
    }
}

TEST(TestProfitabilitySummary, PlainAmountsUseADecimalPoint)
{
    EXPECT_EQ(plainAmount(0), QStringLiteral("0.00"));
    EXPECT_EQ(plainAmount(5), QStringLiteral("0.05"));
    // Whole złoty are 0 here, and integer zero has no sign, so the minus must be carried over
    // separately.
    EXPECT_EQ(plainAmount(-5), QStringLiteral("-0.05"));
    EXPECT_EQ(plainAmount(123456), QStringLiteral("1234.56"));
}

} // namespace
} // namespace tinctoria::test
