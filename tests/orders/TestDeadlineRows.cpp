// The deadlines panel's rows: which orders are late or ready, how each is marked and in which order they come.

#include "support/TestSupport.h"

#include "orders/DeadlineRows.h"

namespace tinctoria::test {
namespace {

// The result is dereferenced unchecked, so day and hour must name a time that exists in March
// 2026.
Instant local(int day, int hour = 12) { return *Instant::fromLocalFields(2026, 3, day, hour); }

// The number doubles as the id, so each order in a list needs its own. The received day matters
// only for orders without a deadline, which are sorted by it.
Order order(const char* number, OrderStatus status, std::optional<Instant> dueAt, int receivedDay = 1,
            bool internal = false)
{
    Order made;
    made.id = QString::fromUtf8(number);
    made.number = QString::fromUtf8(number);
    made.status = status;
    made.dueAt = dueAt;
    made.receivedAt = local(receivedDay, 8);
    made.isInternal = internal;
    return made;
}

QStringList numbersAndMarks(const QList<DeadlineRow>& rows)
{
    QStringList out;
    for (const DeadlineRow& row : rows)
        out.append(row.order.number + (row.overdue ? QStringLiteral(" late") : QStringLiteral(" ready")));
    return out;
}

TEST(TestDeadlineRows, ListsLateAndReadyOrdersOfBothKindsEarliestFirst)
{
    // Now is 15 March, 10:00. The order due at 9:00 that day is not late, since lateness starts
    // with the next day. Collected orders and accepted ones without a deadline drop out.
    const LocalDays days(local(15, 10));
    const QList<Order> orders{
        order("accepted-due-today", OrderStatus::accepted, local(15, 9)),
        order("accepted-late", OrderStatus::accepted, local(12, 16)),
        order("painted-late", OrderStatus::painted, local(10)),
        order("painted-no-deadline", OrderStatus::painted, std::nullopt, 11),
        order("painted-due-later", OrderStatus::painted, local(20)),
        order("collected-late", OrderStatus::collected, local(3)),
        order("own-late", OrderStatus::accepted, local(12, 8), 1, true),
        order("accepted-no-deadline", OrderStatus::accepted, std::nullopt),
    };
    // The sort days are 10, 11, 12 (08:00), 12 (16:00) and 20 March; the 11th is the received day
    // of the order without a deadline. A painted order past its deadline is marked late, not
    // ready.
    EXPECT_EQ(numbersAndMarks(deadlineRows(orders, days)),
              (QStringList{QStringLiteral("painted-late late"), QStringLiteral("painted-no-deadline ready"),
                           QStringLiteral("own-late late"), QStringLiteral("accepted-late late"),
                           QStringLiteral("painted-due-later ready")}));
}

TEST(TestDeadlineRows, NothingLateOrReadyGivesNoRows)
{
    const LocalDays days(local(15, 10));
    // An accepted order due tomorrow is neither late nor ready.
    EXPECT_TRUE(deadlineRows({order("fresh", OrderStatus::accepted, local(16))}, days).isEmpty());
    EXPECT_TRUE(deadlineRows({}, days).isEmpty());
}

} // namespace
} // namespace tinctoria::test
