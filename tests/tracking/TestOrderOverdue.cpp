/*
 * Pins down when an order counts as overdue: its deadline's date lies before today and it has not
 * been collected. The first test hands over a prepared LocalDays and walks a table of deadlines
 * and statuses. The second fixes the clock, builds the days from it and checks the count over a
 * mixed list, then asks about single orders without passing any days.
 */
#include "support/TestSupport.h"

#include "base/Clock.h"
#include "support/LocalZone.h"
#include "support/OrderListSupport.h"
#include "tracking/OrderOverdue.h"

#include <optional>

namespace tinctoria {
namespace {

using test::localAt;
using test::utcAt;

TEST(TestOrderOverdue, DueBeforeTodayAndNotCollected)
{
    // Declared first, so that the local times below are built and read while this zone is in
    // force.
    test::LocalZone zone;
    // Monday after the spring clock change.
    const LocalDays days(localAt(2026, 3, 30, 0, 10));
    struct Row {
        const char* name;
        std::optional<Instant> due;
        OrderStatus status;
        bool overdue;
    };
    // The rule compares dates, not elapsed time: 23:30 on the 29th is only 40 minutes before the
    // reference moment of 00:10 on the 30th, yet it is overdue. The first moment of the 30th has
    // also passed by then and is not.
    const Row rows[] = {
        {"no deadline", std::nullopt, OrderStatus::accepted, false},
        {"due yesterday, painted", localAt(2026, 3, 29, 23, 30), OrderStatus::painted, true},
        {"due yesterday, collected", localAt(2026, 3, 29, 12), OrderStatus::collected, false},
        {"due today at its first moment", localAt(2026, 3, 30), OrderStatus::accepted, false},
        {"due today, collected", localAt(2026, 3, 30, 8), OrderStatus::collected, false},
        {"due tomorrow", localAt(2026, 3, 31), OrderStatus::accepted, false},
        // A due moment held in UTC is read on its own date, as written.
        {"UTC deadline dated the 29th", utcAt("2026-03-29T22:30:00Z"), OrderStatus::accepted, true},
        {"UTC deadline dated the 30th", utcAt("2026-03-30T00:00:00Z"), OrderStatus::accepted, false},
    };
    for (const Row& row : rows) {
        Order order = test::listOrder(QStringLiteral("ZL/2026/0001"), localAt(2026, 3, 1));
        order.dueAt = row.due;
        order.status = row.status;
        EXPECT_EQ(isOrderOverdue(order, days), row.overdue) << row.name;
    }
}

TEST(TestOrderOverdue, ChipCountsOneKindWhateverElse)
{
    test::LocalZone zone;
    // Must stand before Clock::nowUtc() is read below, or the outcome would depend on the day the
    // test runs.
    const test::FixedClock clock(localAt(2026, 3, 30, 12));
    Order late = test::listOrder(QStringLiteral("ZL/2026/0001"), localAt(2026, 3, 1));
    late.dueAt = localAt(2026, 3, 20);
    Order lateInternal = late;
    lateInternal.isInternal = true;
    Order collected = late;
    collected.status = OrderStatus::collected;
    Order onTime = late;
    onTime.dueAt = localAt(2026, 4, 2);
    // Of the five entries, late appears twice and is counted twice, giving 2 for customer orders.
    // The internal copy gives 1 for the other kind, while the collected and the 2 April orders
    // count for neither.
    const QList<Order> orders{late, lateInternal, collected, onTime, late};
    const LocalDays days(Clock::nowUtc());
    EXPECT_EQ(countOverdueOrders(orders, false, days), 2);
    EXPECT_EQ(countOverdueOrders(orders, true, days), 1);
    EXPECT_TRUE(isOrderOverdue(late));
    EXPECT_FALSE(isOrderOverdue(onTime));
}

} // namespace
} // namespace tinctoria
