/*
 * Checks how the purchases screen turns a choice of months into a period and cuts a period into
 * query windows. Times are built from local calendar fields while a LocalZone object is alive,
 * because month starts and day ends depend on the zone. The cases sit on the edges: year ends, a
 * clock change and the 93-day limit.
 */
#include "support/LocalZone.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "purchases/PurchasesState.h"

using namespace tinctoria;
using test::runTask;

namespace test_purchase_periods {

Instant local(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    // Dereferences the optional unchecked, so the fields must name a local time that exists.
    return *Instant::fromLocalFields(y, m, d, h, min, s);
}

QStringList windowTexts(const QList<PurchasePeriod>& windows)
{
    QStringList out;
    for (const PurchasePeriod& window : windows)
        out.append(window.from.toIso().left(10) + QStringLiteral("..") + window.to.toIso().left(10));
    return out;
}

TEST(TestPurchasePeriods, MonthChipsStartOnTheFirstOfAnEarlierMonth)
{
    const test::LocalZone zone;
    // The current month counts as one of the three: February, January and December, hence 1
    // December of the year before. The end is the last second of today, whatever the hour passed
    // in.
    const PurchasePeriod three = PurchasesState::monthsPeriod(3, local(2025, 2, 15, 9, 30));
    EXPECT_EQ(three.from, local(2024, 12, 1));
    EXPECT_EQ(three.to, local(2025, 2, 15, 23, 59, 59));
    EXPECT_EQ(PurchasesState::monthsPeriod(1, local(2025, 2, 15)).from, local(2025, 2, 1));
    EXPECT_EQ(PurchasesState::monthsPeriod(3, local(2025, 1, 5)).from, local(2024, 11, 1));
    EXPECT_THROW(PurchasesState::monthsPeriod(4, local(2025, 2, 15)), std::invalid_argument);
}

TEST(TestPurchasePeriods, CutsAPeriodIntoWindowsOfThirtyDaysAfterTheirStart)
{
    const test::LocalZone zone;
    // 1 November plus 30 days is 1 December, and the next window starts the day after, so no day
    // is asked for twice.
    EXPECT_EQ(windowTexts(PurchasesState::rangeWindows({local(2024, 11, 1), local(2025, 2, 1, 23, 59, 59)})),
              (QStringList{QStringLiteral("2024-11-01..2024-12-01"), QStringLiteral("2024-12-02..2025-01-01"),
                           QStringLiteral("2025-01-02..2025-02-01")}));
    EXPECT_EQ(windowTexts(PurchasesState::rangeWindows({local(2025, 3, 14, 12), local(2025, 3, 14, 13)})),
              QStringList{QStringLiteral("2025-03-14..2025-03-14")});
    // Across the spring clock change the windows still end on calendar days.
    EXPECT_EQ(windowTexts(PurchasesState::rangeWindows({local(2025, 3, 15), local(2025, 4, 20)})),
              (QStringList{QStringLiteral("2025-03-15..2025-04-14"), QStringLiteral("2025-04-15..2025-04-20")}));
}

TEST(TestPurchasePeriods, RefusesPeriodsOfNinetyThreeDaysOrBackwards)
{
    const test::LocalZone zone;
    const QString refused = QStringLiteral("Wybierz okres do 3 miesięcy (maksymalnie 93 dni).");
    EXPECT_EQ(test::thrownMessage([] {
                  // From 1 November to 2 February is 30 + 31 + 31 + 1 = 93 days, already too many;
                  // ending on 1 February, as in the test above, is accepted.
                  PurchasesState::rangeWindows({local(2024, 11, 1), local(2025, 2, 2)});
              }),
              refused);
    EXPECT_EQ(test::thrownMessage([] {
                  PurchasesState::rangeWindows({local(2025, 3, 2), local(2025, 3, 1)});
              }),
              refused);
}

} // namespace test_purchase_periods
