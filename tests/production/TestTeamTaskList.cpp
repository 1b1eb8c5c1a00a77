// The task list of "Zadania zespołu" / "Moje zadania": whose tasks, in which order, and the chips, switch and search.

#include "support/OrdersFixture.h"

#include "production/TeamTaskList.h"
#include "support/LocalZone.h"

namespace tinctoria::test {
namespace {

// Builds orders from small numbers, loads them through the fixture into a store, and compares the
// order numbers a rebuilt TeamTaskList returns for a filter. The role, the rights and the
// assignments come from the JSON loaded beside the orders, so a test sets up its member there
// before loading. Results are compared as whole sequences, which makes the order of the tasks part
// of each check.
class TestTeamTaskList : public OrdersFixture {
protected:
    // The padding keeps text order and numeric order the same: task(7, ...) gets an id ending in
    // 000000000007 and the number ZL/2026/0007.
    static Order task(int n, std::optional<Instant> due, OrderStatus status = OrderStatus::accepted)
    {
        Order order = gateOrder(QStringLiteral("44444444-4444-4444-8444-%1").arg(n, 12, 10, QLatin1Char('0')));
        order.number = QStringLiteral("ZL/2026/%1").arg(n, 4, 10, QLatin1Char('0'));
        order.dueAt = due;
        order.status = status;
        return order;
    }
    // Each order given becomes a row for the same user; the name and the assignment time are
    // fixed, so tests tell assignees apart by id alone.
    static Json assignedTo(const QString& userId, const QList<Order>& orders)
    {
        Json rows = Json::array();
        for (const Order& order : orders)
            rows.push_back(
                OrderAssignment{order.id, userId, QStringLiteral("Ala"), *Instant::fromLocalFields(2026, 3, 1, 8)}
                    .toJson());
        return rows;
    }
    // The numbers of the tasks under the filter.
    QStringList taskNumbers(const TeamTaskFilter& filter = {}) const
    {
        // A list is built anew on each call, so the answer reflects what the store holds at that
        // moment.
        TeamTaskList list;
        list.rebuild(*m_store);
        QStringList numbers;
        for (const Order* order : list.matching(filter))
            numbers.append(order->number);
        return numbers;
    }
    // A worker who edits orders and nothing more, signed in as "u-ala".
    Json workerData() const
    {
        Json data = baseData();
        data["memberRole"] = "worker";
        data["memberUserId"] = "u-ala";
        for (const char* flag : {"canManageEmployees", "canManageInternalProduction", "canViewPrices"})
            data[flag] = false;
        return data;
    }

    LocalZone m_zone;
};

TEST_F(TestTeamTaskList, DueTimeThenNumberWithUndatedTasksLast)
{
    const Instant morning = *Instant::fromLocalFields(2026, 3, 12, 8);
    const Instant noon = *Instant::fromLocalFields(2026, 3, 12, 12);
    const Instant earlier = *Instant::fromLocalFields(2026, 3, 11, 16);
    Json data = baseData();
    // Tasks 4 and 3 share noon and arrive in the wrong order, as do the undated 7 and 2, so
    // sorting by due time alone would fail. Expected: 8 on the 11th, 9 at 08:00, then 3 and 4 by
    // number, then 2 and 7.
    loadWithOrders({task(7, std::nullopt), task(4, noon), task(3, noon), task(9, morning), task(2, std::nullopt),
                    task(8, earlier)},
                   data);
    EXPECT_EQ(
        taskNumbers(TeamTaskFilter{QStringLiteral("all"), {}, false}),
        (QStringList{"ZL/2026/0008", "ZL/2026/0009", "ZL/2026/0003", "ZL/2026/0004", "ZL/2026/0002", "ZL/2026/0007"}));
}

TEST_F(TestTeamTaskList, ChipsListTheirStages)
{
    loadWithOrders({task(1, std::nullopt), task(2, std::nullopt, OrderStatus::painted),
                    task(3, std::nullopt, OrderStatus::collected)});
    // No task has a due time, so the number alone decides the order under "all".
    const std::pair<const char*, QStringList> rows[] = {
        {"active", {"ZL/2026/0001"}},
        {"painted", {"ZL/2026/0002"}},
        {"collected", {"ZL/2026/0003"}},
        {"all", {"ZL/2026/0001", "ZL/2026/0002", "ZL/2026/0003"}},
    };
    for (const auto& [key, numbers] : rows)
        EXPECT_EQ(taskNumbers(TeamTaskFilter{QString::fromLatin1(key), {}, false}), numbers) << key;
    EXPECT_EQ(teamTaskChips().size(), 4);
    EXPECT_EQ(teamTaskChips().at(2).label, QStringLiteral("Wydane"));
}

TEST_F(TestTeamTaskList, AManagerOnlyMineSeesWhatAWorkerWithTheSameAssignmentsSees)
{
    // Task 3 is assigned to u-ala just as 2 and 4 are, yet no result contains it: the missing
    // internal production right removes it, not a missing assignment.
    Order internal = task(3, std::nullopt);
    internal.isInternal = true;
    internal.customerId.clear();
    const QList<Order> orders{task(1, std::nullopt), task(2, std::nullopt), internal, task(4, std::nullopt)};
    const Json assignments = assignedTo(QStringLiteral("u-ala"), {orders[1], internal, orders[3]});

    Json manager = baseData();
    manager["memberRole"] = "manager";
    manager["memberUserId"] = "u-ala";
    manager["canManageInternalProduction"] = false;
    manager["orderAssignments"] = assignments;
    loadWithOrders(orders, manager);
    EXPECT_EQ(taskNumbers(), (QStringList{"ZL/2026/0001", "ZL/2026/0002", "ZL/2026/0004"}));
    const QStringList managersOwn = taskNumbers(TeamTaskFilter{QStringLiteral("active"), {}, true});
    EXPECT_EQ(managersOwn, (QStringList{"ZL/2026/0002", "ZL/2026/0004"}));

    Json worker = workerData();
    worker["orderAssignments"] = assignments;
    // The worker starts from a new store, so nothing loaded for the manager can affect the second
    // half.
    m_store = makeStore();
    loadWithOrders(orders, worker);
    // The switch means nothing to a worker: only their own tasks, and no own production without its right.
    EXPECT_EQ(taskNumbers(), managersOwn);
    EXPECT_EQ(taskNumbers(TeamTaskFilter{QStringLiteral("active"), {}, false}), managersOwn);
}

TEST_F(TestTeamTaskList, SearchIgnoresLetterCaseAndSurroundingBlanks)
{
    Order walkIn = task(2, std::nullopt);
    walkIn.customerId.clear();
    walkIn.walkInName = QStringLiteral("Zenon Wiśniewski");
    walkIn.walkInPhone = QStringLiteral("600100200");
    walkIn.ralColor = QStringLiteral("RAL 7016");
    loadWithOrders({task(1, std::nullopt), walkIn});
    // The walk-in order has no customer, so its name must be found on the order itself. Blanks
    // alone count as no search and return both tasks, while a word found nowhere returns an empty
    // list.
    const std::pair<const char*, QStringList> rows[] = {
        {"  KOWAL ", {"ZL/2026/0001"}},
        {"wiŚniew", {"ZL/2026/0002"}},
        {"ral 7016", {"ZL/2026/0002"}},
        {"zl/2026/0001", {"ZL/2026/0001"}},
        {"brama", {"ZL/2026/0001", "ZL/2026/0002"}},
        {"   ", {"ZL/2026/0001", "ZL/2026/0002"}},
        {"felga", {}},
    };
    // The search text is read as UTF-8 because one row holds a Polish capital letter, which also
    // checks case folding beyond ASCII.
    for (const auto& [search, numbers] : rows)
        EXPECT_EQ(taskNumbers(TeamTaskFilter{QStringLiteral("all"), QString::fromUtf8(search), false}), numbers)
            << search;
}

} // namespace
} // namespace tinctoria::test
