// The bulk actions over orders of a list: the selection's limit, the refusals before a run, each order's outcome
// and what the labels are printed from. The store works offline, so every accepted change waits in its queue.

#include "support/OrdersFixture.h"

#include "base/Clock.h"
#include "support/LocalZone.h"
#include "tracking/BulkOrderActionsState.h"

namespace tinctoria::test {
namespace {

class TestBulkOrderActionsState : public OrdersFixture {
protected:
    void SetUp() override
    {
        OrdersFixture::SetUp();
        // The hour is given in local time; it fixes "now" for the code under test, so no result
        // depends on the day the tests run.
        Clock::setFixed(*Instant::fromLocalFields(2026, 3, 10, 12));
    }
    // The fixed time is set through a static function, so left in place it would carry over to
    // later tests in the same process.
    void TearDown() override { Clock::setFixed(std::nullopt); }

    // Everything follows from n: 1 gives an id ending in 000000000001 and the number ZL/2026/0001.
    // The same n always gives the same id, so a test can call this again just to name an order.
    static Order numbered(int n, OrderStatus status = OrderStatus::accepted)
    {
        Order order = gateOrder(QStringLiteral("44444444-4444-4444-8444-%1").arg(n, 12, 10, QLatin1Char('0')));
        order.number = QStringLiteral("ZL/2026/%1").arg(n, 4, 10, QLatin1Char('0'));
        order.status = status;
        return order;
    }
    static QList<QString> idsOf(const QList<Order>& orders)
    {
        QList<QString> ids;
        for (const Order& order : orders)
            ids.append(order.id);
        return ids;
    }

    // Hooks that confirm at once and remember what they were asked.
    BulkRunHooks hooks(bool confirm = true)
    {
        BulkRunHooks hooks;
        hooks.confirm = [this, confirm](QString text) -> QCoro::Task<bool> {
            // Records each question, so an empty list afterwards proves that a run was refused
            // before it asked anything.
            m_asked.append(text);
            co_return confirm;
        };
        hooks.printLabels = [this](QList<Order> orders, QString companyId,
                                   QHash<QString, QString> names) -> QCoro::Task<void> {
            m_printed = orders;
            m_printedCompany = companyId;
            m_printedNames = names;
            co_return;
        };
        hooks.shown = [] { return true; };
        return hooks;
    }

    // Questions pile up over all the runs of a test, while the printed values below hold only the
    // latest call.
    QStringList m_asked;
    QList<Order> m_printed;
    QString m_printedCompany;
    QHash<QString, QString> m_printedNames;
    // A member, so it exists before SetUp turns local fields into a moment.
    LocalZone m_zone;
};

TEST_F(TestBulkOrderActionsState, TickingStopsAtAHundredAndSelectingTheFirstHundredMayPassIt)
{
    QList<Order> orders;
    // Two more than the limit: one to be refused when ticked, and one lying outside the first
    // hundred.
    for (int n = 1; n <= 102; ++n)
        orders.append(numbered(n));
    loadWithOrders(orders);
    BulkOrderActionsState state(*m_store, idsOf(orders));
    ASSERT_EQ(state.candidates().size(), 102);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(state.setTicked(orders.at(i).id, true));
    // Index 100 is the 101st order. The refusal is reported by the return value and leaves the
    // selection as it was.
    EXPECT_FALSE(state.setTicked(orders.at(100).id, true));
    EXPECT_EQ(state.selection().size(), 100);
    EXPECT_FALSE(state.selection().contains(orders.at(100).id));

    // Orders ticked beyond the first hundred stay ticked when the first hundred are added: the run refuses then.
    state.clearSelection();
    // Index 101 is not among the first hundred, so adding those gives 1 + 100 = 101 ticked orders.
    state.setTicked(orders.at(101).id, true);
    state.selectFirstHundred();
    EXPECT_EQ(state.selection().size(), 101);
    // With a date chosen, the number of orders is the only reason left to refuse the run.
    state.setDueDay(QDate(2026, 3, 20));
    runTask(state.run(hooks()));
    EXPECT_EQ(state.message(), QStringLiteral("Wybierz od 1 do 100 zleceń."));
    EXPECT_TRUE(m_asked.isEmpty());
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
}

TEST_F(TestBulkOrderActionsState, RefusalsComeBeforeTheQuestionInTheirOrder)
{
    const Order order = numbered(1);
    Json data = baseData();
    data["orderAssignees"] =
        Json::array({OrderAssignee{QStringLiteral("u-ala"), QStringLiteral("Ala"), true, false}.toJson()});
    loadWithOrders({order}, data);
    BulkOrderActionsState state(*m_store, {order.id});
    struct Row {
        const char* name;
        std::function<void()> before;
        QString message;
    };
    // The rows share one state and build on each other: the order ticked in the second row is
    // still ticked in the third, so their sequence matters. No action is chosen before the second
    // row, whose message shows that the due date is the one a new state starts with.
    const Row rows[] = {
        {"nothing ticked", [] {}, QStringLiteral("Wybierz od 1 do 100 zleceń.")},
        {"a new due date not chosen", [&] { state.setTicked(order.id, true); }, QStringLiteral("Wybierz nowy termin.")},
        {"nobody chosen to assign", [&] { state.setAction(BulkAction::assign); },
         QStringLiteral("Wybierz osobę lub opcję „Nieprzydzielone”.")},
    };
    for (const Row& row : rows) {
        row.before();
        runTask(state.run(hooks()));
        EXPECT_EQ(state.message(), row.message) << row.name;
    }
    EXPECT_TRUE(m_asked.isEmpty());
    // Declined at the question, nothing runs.
    runTask(state.loadMembers());
    state.setAssignee(QStringLiteral("u-ala"));
    // Everything is valid this time, so the run gets as far as the question and is stopped by the
    // answer alone.
    runTask(state.run(hooks(false)));
    ASSERT_EQ(m_asked.size(), 1);
    // The question is built from the summary line, one line per order and a closing note that the
    // changes are made separately.
    EXPECT_EQ(m_asked.first(), QStringLiteral("Osoba: Ala\n\nZL/2026/0001 • Brama\n\nZmiany są wykonywane osobno. "
                                              "Ewentualne niepowodzenia pokażemy przy każdym zleceniu."));
    EXPECT_TRUE(state.results().isEmpty());
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
}

TEST_F(TestBulkOrderActionsState, DueDateChangesAcceptedOrdersAtNoonAndKeepsTheOthersTicked)
{
    const Order accepted = numbered(1);
    const Order painted = numbered(2, OrderStatus::painted);
    loadWithOrders({accepted, painted});
    BulkOrderActionsState state(*m_store, {accepted.id, painted.id});
    state.setTicked(accepted.id, true);
    state.setTicked(painted.id, true);
    state.setDueDay(QDate(2026, 3, 29)); // the day summer time starts
    EXPECT_EQ(state.summaryLine(), QStringLiteral("Nowy termin: 29.03.2026"));
    // The painted order does not stop the run before it starts: it is refused on its own turn, and
    // the accepted one still goes through.
    runTask(state.run(hooks()));

    EXPECT_EQ(state.results().value(accepted.id), QStringLiteral("Przyjęto zmianę — oczekuje synchronizacji"));
    EXPECT_EQ(state.results().value(painted.id), QStringLiteral("Termin zmieniaj dla przyjętych zleceń."));
    // A successful order is unticked and a refused one stays ticked, so what is left selected is
    // what still needs attention.
    EXPECT_EQ(state.selection(), QSet<QString>{painted.id});
    EXPECT_FALSE(state.running());
    // The message is for failures of the whole run; a refusal of one order appears only in
    // results.
    EXPECT_EQ(state.message(), std::nullopt);
    // Only the accepted order reached the queue.
    ASSERT_EQ(queuedTypes(), QStringList{QStringLiteral("patch_order")});
    // Noon in Warsaw after the clock change is 10:00 UTC.
    EXPECT_EQ(lastPayload(), (Json{{"target_company_id", companyA.toStdString()},
                                   {"target_order_id", accepted.id.toStdString()},
                                   {"changes", {{"due_at", "2026-03-29T10:00:00.000Z"}}}}));
    const std::optional<Order> held = m_store->orderById(accepted.id);
    ASSERT_TRUE(held && held->dueAt);
    // Compares moments, not their form, since a stored time may be local while the expected one is
    // in UTC.
    EXPECT_TRUE(held->dueAt->isSameMoment(*Instant::parseIso(u"2026-03-29T10:00:00Z")));
    EXPECT_FALSE(m_store->orderById(painted.id)->dueAt.has_value());
    // The outcome of the last run is added as a second line under the order's status and date.
    EXPECT_EQ(state.rowSubtitle(*held),
              QStringLiteral("Przyjęte • 29.03.2026\nPrzyjęto zmianę — oczekuje synchronizacji"));
}

TEST_F(TestBulkOrderActionsState, UnassignedRemovesEachAssignmentAndAnUnknownPersonIsRefused)
{
    const Order first = numbered(1);
    const Order second = numbered(2);
    Json data = baseData();
    data["orderAssignees"] =
        Json::array({OrderAssignee{QStringLiteral("u-ala"), QStringLiteral("Ala"), true, false}.toJson()});
    Json assignments = Json::array();
    // Both orders start out assigned, so that there is something to remove and a previous person
    // to report.
    for (const Order& order : {first, second}) {
        OrderAssignment assignment{order.id, QStringLiteral("u-ala"), QStringLiteral("Ala"),
                                   *Instant::fromLocalFields(2026, 3, 1, 8)};
        assignments.push_back(assignment.toJson());
    }
    data["orderAssignments"] = assignments;
    loadWithOrders({first, second}, data);
    BulkOrderActionsState state(*m_store, {first.id, second.id});
    state.setAction(BulkAction::assign);
    runTask(state.loadMembers());
    EXPECT_EQ(state.members().size(), 1);
    state.selectFirstHundred();
    // A null string chooses nobody, which is a choice of its own: this run goes ahead, while one
    // without any choice is refused with a request to make it.
    state.setAssignee(QString());
    EXPECT_EQ(state.summaryLine(), QStringLiteral("Osoba: Nieprzydzielone"));
    runTask(state.run(hooks()));
    EXPECT_TRUE(m_store->data().orderAssignments.isEmpty());
    // Each order gets its own queued operation, so one can fail without the other.
    EXPECT_EQ(queuedTypes(), (QStringList{QStringLiteral("order_assignment"), QStringLiteral("order_assignment")}));
    EXPECT_EQ(lastPayload()["assignee_user_id"], nullptr);
    // The payload also names the person the change started from, next to the new value, which is
    // null here.
    EXPECT_EQ(lastPayload()["expected_assignee_user_id"], "u-ala");
    EXPECT_TRUE(state.selection().isEmpty());

    // A person the team no longer has is refused per order instead of unassigning it.
    state.setTicked(first.id, true);
    state.setAssignee(QStringLiteral("u-gone"));
    runTask(state.run(hooks()));
    EXPECT_EQ(state.results().value(first.id), QStringLiteral("Wybierz osobę z zespołu lakierni."));
    // Still the two operations of the first run; the refusal added none.
    EXPECT_EQ(queuedTypes().size(), 2);
}

TEST_F(TestBulkOrderActionsState, LabelsArePrintedOncePerOrderWithTheCustomersAndChangeNothing)
{
    Order walkIn = numbered(2);
    // Without a customer record, the label has to take its name from the order itself.
    walkIn.customerId.clear();
    walkIn.walkInName = QStringLiteral("Pan Zenon");
    walkIn.walkInPhone = QStringLiteral("600100200");
    Order internal = numbered(3);
    internal.isInternal = true;
    internal.customerId.clear();
    Json data = baseData();
    data["memberRole"] = "worker";
    // The role and this flag together hide the internal order below; the list given to the state
    // still contains its id.
    data["canManageInternalProduction"] = false;
    loadWithOrders({numbered(1), walkIn, internal}, data);
    BulkOrderActionsState state(*m_store, {numbered(1).id, walkIn.id, internal.id});
    // Own production the member may not see is no candidate.
    EXPECT_EQ(state.candidates().size(), 2);
    state.setAction(BulkAction::labels);
    state.selectFirstHundred();
    // A copy taken before the run, to compare with the store afterwards.
    const WorkshopData before = m_store->data();
    runTask(state.run(hooks()));
    // The orders reach the printer in the order of the list, each of them once, without the hidden
    // one.
    EXPECT_EQ(idsOf(m_printed), (QList<QString>{numbered(1).id, walkIn.id}));
    EXPECT_EQ(m_printedCompany, companyA);
    EXPECT_EQ(m_printedNames.value(numbered(1).id), QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(m_printedNames.value(walkIn.id), QStringLiteral("Pan Zenon"));
    EXPECT_EQ(m_store->data().orders, before.orders);
    // Labels are the one action here that leaves no operation in the queue.
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    EXPECT_EQ(state.message(), std::nullopt);
}

TEST_F(TestBulkOrderActionsState, APrinterFailureOrAnotherAccountEndsTheRunWithItsMessage)
{
    const QString unfinished =
        QStringLiteral("Nie ukończono działania. Sprawdź wyniki poszczególnych zleceń i dostęp do drukarki.");
    loadWithOrders({numbered(1)});
    BulkOrderActionsState state(*m_store, {numbered(1).id});
    state.setAction(BulkAction::labels);
    state.selectFirstHundred();
    BulkRunHooks failing = hooks();
    // The co_return after the throw is never reached, but it makes the lambda a coroutine, so the
    // failure arrives when the run awaits the task and not when it calls the hook.
    failing.printLabels = [](QList<Order>, QString, QHash<QString, QString>) -> QCoro::Task<void> {
        throw StateError(QStringLiteral("Brak drukowania"));
        co_return;
    };
    runTask(state.run(failing));
    // The run catches the failure, and the general text is shown in place of the exception's own.
    EXPECT_EQ(state.message(), unfinished);
    // The flag must be cleared after a failure too, or the state would look busy for good.
    EXPECT_FALSE(state.running());

    // Another member signs in while the question is open: the run does not start.
    Json other = baseData();
    other["memberUserId"] = "u-other";
    BulkRunHooks switching = hooks();
    // Replaces the signed-in member's data and then answers yes, so the run has to check the
    // account again after the question and cannot rely on what it saw before.
    switching.confirm = [this, other](QString) -> QCoro::Task<bool> {
        load(other);
        co_return true;
    };
    state.setAction(BulkAction::due);
    state.setDueDay(QDate(2026, 3, 20));
    runTask(state.run(switching));
    // load runs only inside the question, so the lost access also shows that the run got that far.
    // The empty queue shows that the yes was not acted upon.
    EXPECT_FALSE(state.hasAccess());
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
}

} // namespace
} // namespace tinctoria::test
