// Work organisation against the local backend: a release the workshop's rules forbid is refused by the server
// however it arrives, workspace changes, due dates and assignments made offline arrive once, the bulk actions change
// what the server accepts, and members without the right are refused by the server itself.

#include "support/CustomerAndPaintTest.h"
#include "support/LocalZone.h"
#include "support/RunTask.h"

#include "base/Errors.h"
#include "records/Order.h"
#include "tracking/BulkOrderActionsState.h"

namespace tinctoria::test {
namespace {

// The first test looks for this sentence twice: as the whole answer to a direct release, and as a
// part of the sync status after a queued one.
const QString qualityRule = QStringLiteral("Zatwierdź kolor, kompletność i pakowanie przed wydaniem.");

// The tests pass one data file from store to store: a store is disposed of before the next
// makeStore() opens the same data, which is how a queue filled offline reaches the store that
// sends it. The server's side is set up and read with SQL, past the rules of the store.
class TestBackendWorkOrganisation : public CustomerAndPaintTest {
protected:
    std::unique_ptr<AppStore> ownerStore()
    {
        auto store = makeStore();
        // The data is written before the sign-in, so the store already holds the workshop's data
        // when it meets the server.
        seedDataFile(*store, workshop());
        signIn(*store);
        return store;
    }

    // The order on the server and in the store, at the stage given (set on the server and read back).
    Order placeOrder(AppStore& store, const QString& number, const char* stage = "accepted")
    {
        // The order is created through the store and then moved to its stage with SQL, which skips
        // the steps in between. The sync is needed afterwards, because until then the store still
        // holds the stage from the creation.
        const Order order = newOrder(number);
        runTask(store.createOrder(order));
        server().sql(QStringLiteral("update public.orders set status = $2 where id = $1::uuid"),
                     {utf8(order.id), stage});
        syncOnce(store);
        return *store.orderById(order.id);
    }

    void switchRulesOnOnTheServer()
    {
        // The upsert works whether or not the company already has a settings row, and it leaves
        // the other settings of an existing row alone.
        server().sql(QStringLiteral("insert into public.order_release_settings (company_id, require_quality) values "
                                    "($1::uuid, true) on conflict (company_id) do update set require_quality = true"),
                     {utf8(m_companyId)});
    }

    QString serverStage(const QString& orderId)
    {
        return text(server()
                        .sql(QStringLiteral("select status from public.orders where id = $1::uuid"), {utf8(orderId)})
                        .at(0)
                        .at("status"));
    }

    // Calls the server function directly, so no check of the store can refuse first. An empty
    // string means that the call was accepted; an exception other than BackendError passes through
    // and fails the test.
    static QString refusalOf(AppStore& store, const QString& rpc, const Json& params)
    {
        try {
            runTask(store.backend().rpc(rpc, params));
        } catch (const BackendError& error) {
            return error.message();
        }
        return {};
    }

    LocalZone m_zone;
};

TEST_F(TestBackendWorkOrganisation, ACollectionTheRulesForbidIsRefusedByTheServerHoweverItArrives)
{
    auto store = ownerStore();
    const Order order = placeOrder(*store, QStringLiteral("ZL/2026/0100"), "painted");
    // The rules go on elsewhere; this device still holds the old copy without them, so it neither blocks the
    // release itself nor asks the server to confirm it.
    switchRulesOnOnTheServer();
    // If the store already knew the rules, it could refuse by itself and the test would say
    // nothing about the server.
    ASSERT_EQ(store->data().orderReleasePolicy, OrderReleaseRequirements{});
    EXPECT_EQ(runTask(store->setOrderStatus(order, OrderStatus::collected)), qualityRule);
    EXPECT_EQ(serverStage(order.id), QStringLiteral("painted"));
    EXPECT_EQ(store->orderById(order.id)->status, OrderStatus::painted);
    // An answer from the server that says no is final for a direct change: the order goes back to
    // painted and nothing is queued for a later attempt.
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    store->dispose();

    // The same change queued on a device without a connection: its replay is refused like any other refusal, so it
    // waits at the front of the queue and the server keeps the order painted.
    const QString session = savedSession();
    {
        // Nothing listens at this address, so requests fail as they would without a connection.
        auto offline = makeStore(server().closedPortUrl());
        runTask(offline->loadLocalData());
        // Signing in would need the server, so the session saved by the earlier store is put back
        // instead.
        runTask(offline->backend().auth().restoreSession(session));
        ASSERT_EQ(offline->data().orderReleasePolicy, OrderReleaseRequirements{});
        // Without a connection the change counts as accepted: the order is shown as collected at
        // once and the operation waits in the queue.
        EXPECT_EQ(runTask(offline->setOrderStatus(order, OrderStatus::collected)), std::nullopt);
        EXPECT_EQ(offline->orderById(order.id)->status, OrderStatus::collected);
        offline->dispose();
    }
    auto online = makeStore();
    // The queue comes from the data file, so it has to be loaded before anything can be replayed.
    runTask(online->loadLocalData());
    signIn(*online);
    // The ids are kept from before the sync. Finding the same ids afterwards shows that the
    // refused operation itself stayed, rather than being replaced by a new one.
    const QStringList queued = pendingIds(*online);
    ASSERT_EQ(queued.size(), 1);
    syncOnce(*online);
    EXPECT_EQ(pendingIds(*online), queued);
    EXPECT_EQ(serverStage(order.id), QStringLiteral("painted"));
    ASSERT_TRUE(online->syncStatus().has_value());
    EXPECT_TRUE(online->syncStatus()->contains(qualityRule)) << online->syncStatus()->toStdString();

    // Once the final check is confirmed (on another device), the same queued release goes through.
    server().sql(QStringLiteral("insert into public.order_workspace (company_id, order_id, color_ok, quantity_ok, "
                                "packing_ok, revision) values ($1::uuid, $2::uuid, true, true, true, 1)"),
                 {utf8(m_companyId), utf8(order.id)});
    // Nothing is changed on the device between the two passes. The three confirmations on the
    // server are what turns the refusal into an acceptance.
    syncOnce(*online);
    EXPECT_TRUE(online->data().pendingOperations.isEmpty());
    EXPECT_EQ(serverStage(order.id), QStringLiteral("collected"));
    EXPECT_EQ(online->orderById(order.id)->status, OrderStatus::collected);
    EXPECT_TRUE(online->data().orderReleasePolicy.requireQuality) << "the refresh brought the rules";
    online->dispose();
}

TEST_F(TestBackendWorkOrganisation, AWorkspaceChangeADueDateAndAnAssignmentMadeOfflineArriveOnce)
{
    Order order;
    {
        auto store = ownerStore();
        // The order is declared outside the block because it is used by the stores that follow,
        // while this store must be gone before the next one opens the data file.
        order = placeOrder(*store, QStringLiteral("ZL/2026/0200"));
        // The team is known on the device before it goes offline.
        ASSERT_EQ(runTask(store->loadAssignableMembers()).size(), 1);
        store->dispose();
    }
    const QString session = savedSession();
    const Instant due = *Instant::fromLocalFields(2026, 6, 15, 12);
    {
        auto offline = makeStore(server().closedPortUrl());
        runTask(offline->loadLocalData());
        runTask(offline->backend().auth().restoreSession(session));
        // Zero is the revision the change starts from, as the order has no workspace yet. The
        // server is expected to hold revision 1 once it has taken the change.
        EXPECT_EQ(runTask(offline->saveOrderWorkspace(order, Json{{"location", "Regał A"}}, 0)), std::nullopt);
        // setOrderDueDate() returns a task without a value, so runAction() wraps it to turn a
        // failure into text like the other calls. The store is captured by reference, which holds
        // because runTask() finishes before the store is disposed of.
        std::function<QCoro::Task<void>()> dueChange = [&offline, order, due] {
            return offline->setOrderDueDate(order, due);
        };
        EXPECT_EQ(runTask(offline->runAction(std::move(dueChange))), std::nullopt);
        // The address still does not answer, so the list comes from what the earlier store left in
        // the data file. It has one member, the owner.
        const QList<OrderAssignee> team = runTask(offline->loadAssignableMembers());
        ASSERT_EQ(team.size(), 1);
        EXPECT_EQ(runTask(offline->assignOrder(order, team.first())), std::nullopt);
        EXPECT_EQ(offline->data().pendingOperations.size(), 3);
        offline->dispose();
    }

    auto online = makeStore();
    runTask(online->loadLocalData());
    signIn(*online);
    // Every answer is lost once after the server took the change: each is sent again and must not count twice.
    server().dropNextAfterCommit(1, QStringLiteral("/rest/v1/rpc/save_order_workspace"));
    syncOnce(*online);
    server().dropNextAfterCommit(1, QStringLiteral("/rest/v1/rpc/patch_order"));
    syncOnce(*online);
    server().dropNextAfterCommit(1, QStringLiteral("/rest/v1/rpc/assign_company_order"));
    syncOnce(*online);
    // At most three more passes are allowed. A queue that does not empty therefore fails the check
    // below instead of keeping the test running.
    for (int pass = 0; pass < 3 && !online->data().pendingOperations.isEmpty(); ++pass)
        syncOnce(*online);
    EXPECT_TRUE(online->data().pendingOperations.isEmpty());
    EXPECT_TRUE(savedPendingIds().isEmpty());

    const Json workspace =
        server().sql(QStringLiteral("select revision, location from public.order_workspace where order_id = $1::uuid"),
                     {utf8(order.id)});
    ASSERT_EQ(workspace.size(), 1u);
    // One accepted change takes the revision from 0 to 1, so a resent change that was counted
    // again would show as a higher number.
    EXPECT_EQ(workspace.at(0).at("revision"), 1);
    EXPECT_EQ(workspace.at(0).at("location"), "Regał A");
    const Json dueRow = server().sql(
        QStringLiteral("select to_char(due_at at time zone 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS') as due from "
                       "public.orders where id = $1::uuid"),
        {utf8(order.id)});
    // The query formats the time in UTC down to the second, as in 2026-06-15T followed by the time
    // of day: 11 characters and 8 more make the 19 that are compared. The cut removes whatever
    // toIso() writes after the seconds.
    EXPECT_EQ(text(dueRow.at(0).at("due")), due.toUtc().toIso().left(19));
    const Json assignments = server().sql(
        QStringLiteral("select assigned_user_id::text as who from public.order_assignments where order_id = $1::uuid"),
        {utf8(order.id)});
    ASSERT_EQ(assignments.size(), 1u);
    EXPECT_EQ(text(assignments.at(0).at("who")), m_ownerId);

    // The store holds what the server holds.
    const OrderWorkspace held = online->workspaceForOrder(order.id);
    EXPECT_EQ(held.revision, 1);
    EXPECT_EQ(held.location, QStringLiteral("Regał A"));
    ASSERT_TRUE(online->orderById(order.id)->dueAt.has_value());
    // The moments are compared rather than the values, so it does not matter in which zone the
    // server's answer was read.
    EXPECT_TRUE(online->orderById(order.id)->dueAt->isSameMoment(due));
    ASSERT_TRUE(online->assignmentForOrder(order.id).has_value());
    EXPECT_EQ(online->assignmentForOrder(order.id)->assignedUserId, m_ownerId);
    online->dispose();
}

TEST_F(TestBackendWorkOrganisation, BulkDueDatesChangeWhatTheServerAcceptsAndReportEachOrder)
{
    auto store = ownerStore();
    // The two orders differ only in number and stage, so the different results below come from the
    // stage.
    const Order accepted = placeOrder(*store, QStringLiteral("ZL/2026/0300"));
    const Order painted = placeOrder(*store, QStringLiteral("ZL/2026/0301"), "painted");
    BulkOrderActionsState state(*store, {accepted.id, painted.id});
    // With two orders, well under the limit of a hundred, this selects both.
    state.selectFirstHundred();
    state.setDueDay(QDate(2026, 7, 1));
    BulkRunHooks hooks;
    // The hooks replace the user: the question is answered with yes at once, printing does nothing
    // and the view counts as still open. The lambdas that are coroutines capture nothing, so they
    // do not depend on the lambda object staying alive.
    hooks.confirm = [](QString) -> QCoro::Task<bool> { co_return true; };
    hooks.printLabels = [](QList<Order>, QString, QHash<QString, QString>) -> QCoro::Task<void> { co_return; };
    hooks.shown = [] { return true; };
    runTask(state.run(hooks));
    EXPECT_EQ(state.results().value(accepted.id), QStringLiteral("Przyjęto zmianę"));
    EXPECT_EQ(state.results().value(painted.id), QStringLiteral("Termin zmieniaj dla przyjętych zleceń."));
    // The order that was changed leaves the selection, and the refused one stays selected with its
    // reason in the results.
    EXPECT_EQ(state.selection(), QSet<QString>{painted.id});
    // The ids are sent as one PostgreSQL array literal in braces. Sorting by number fixes the
    // rows: 0300, the accepted order, comes first and 0301, the painted one, second.
    const Json rows = server().sql(
        QStringLiteral(
            "select id::text as id, (due_at is not null) as dated from public.orders where id = any($1::uuid[]) "
            "order by order_number"),
        {utf8(QStringLiteral("{%1,%2}").arg(accepted.id, painted.id))});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(0).at("dated"), true);
    EXPECT_EQ(rows.at(1).at("dated"), false);
    store->dispose();
}

TEST_F(TestBackendWorkOrganisation, TheServerRefusesMembersWithoutTheRight)
{
    Order order;
    {
        auto owner = ownerStore();
        order = placeOrder(*owner, QStringLiteral("ZL/2026/0400"));
        owner->dispose();
    }
    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json{{"can_edit_orders", false}});
    auto store = makeStore();
    // The file names the same person who signs in next, so the stored membership and the account
    // agree.
    seedDataFile(*store, Json{{"memberRole", "worker"}, {"memberUserId", utf8(worker.id)}});
    signIn(*store, worker);
    // These two parameters are common to the four calls below. Each call copies them and adds its
    // own.
    const Json target{{"target_company_id", utf8(m_companyId)}, {"target_order_id", utf8(order.id)}};

    Json assign = target;
    assign["assignee_user_id"] = utf8(worker.id);
    // Null states that nobody is assigned yet, which is true for this order, so an outdated
    // expectation is not the reason for the refusal.
    assign["expected_assignee_user_id"] = nullptr;
    EXPECT_FALSE(refusalOf(*store, QStringLiteral("assign_company_order"), assign).isEmpty());
    Json workspace = target;
    workspace["operation_id"] = utf8(newId());
    workspace["expected_revision"] = 0;
    workspace["changes"] = Json{{"location", "Regał A"}};
    // The reason is checked here and not just the refusal, so a rejected argument would not pass
    // for missing access. The expected revision 0 also fits an order without a workspace.
    EXPECT_TRUE(refusalOf(*store, QStringLiteral("save_order_workspace"), workspace)
                    .contains(QStringLiteral("workspace_access_denied")));
    Json due = target;
    due["changes"] = Json{{"due_at", "2026-07-01T10:00:00.000Z"}};
    EXPECT_FALSE(refusalOf(*store, QStringLiteral("patch_order"), due).isEmpty());
    Json measurement = target;
    measurement["measurement"] =
        Json{{"id", utf8(newId())}, {"measuredAt", "2026-03-02T08:15:00.000Z"},
             {"inspector", "Ola"},  {"device", ""},
             {"notes", ""},         {"minimum", nullptr},
             {"maximum", nullptr},  {"points", Json::array({Json{{"place", "Rama"}, {"microns", 80}}})}};
    EXPECT_FALSE(refusalOf(*store, QStringLiteral("append_order_coating_measurement"), measurement).isEmpty());

    // Nothing of it reached the server.
    const Json counts = server().sql(
        QStringLiteral("select (select count(*) from public.order_assignments where order_id = $1::uuid)::int as a, "
                       "(select count(*) from public.order_workspace where order_id = $1::uuid)::int as w, "
                       "(select due_at is null from public.orders where id = $1::uuid) as undated, "
                       "(select jsonb_array_length(coating_measurements) from public.orders where id = $1::uuid) as m"),
        {utf8(order.id)});
    // The four subqueries give a single row. The last two read the order itself, and a length of 0
    // means an empty list, since a missing list would give null.
    EXPECT_EQ(counts.at(0).at("a"), 0);
    EXPECT_EQ(counts.at(0).at("w"), 0);
    EXPECT_EQ(counts.at(0).at("undated"), true);
    EXPECT_EQ(counts.at(0).at("m"), 0);

    // A device that believes its worker manages the team sends the assignment; the server's refusal leaves it as it
    // was on both sides.
    auto believer = makeStore();
    // canManageEmployees is true in this file while the membership on the server does not grant
    // it, so the store lets the assignment go out. The order and the assignee are written here
    // too, because the test runs no sync that would fetch them.
    seedDataFile(*believer,
                 Json{{"memberRole", "worker"},
                      {"memberUserId", utf8(worker.id)},
                      {"canManageEmployees", true},
                      {"orderAssignees",
                       Json::array({OrderAssignee{worker.id, QStringLiteral("Pracownik"), false, false}.toJson()})},
                      {"orders", Json::array({order.toJson()})}});
    signIn(*believer, worker);
    const std::optional<QString> refused =
        runTask(believer->assignOrder(order, OrderAssignee{worker.id, QStringLiteral("Pracownik"), false, false}));
    // The store answers with its own sentence here and does not pass on the server's text.
    EXPECT_EQ(refused, QStringLiteral("Nie udało się zapisać przydziału. Sprawdź uprawnienia i zsynchronizuj dane."));
    EXPECT_FALSE(believer->assignmentForOrder(order.id).has_value());
    // The refused assignment is not queued, so it is not sent again with the next pass.
    EXPECT_TRUE(believer->data().pendingOperations.isEmpty());
    believer->dispose();
    store->dispose();
}

} // namespace
} // namespace tinctoria::test
