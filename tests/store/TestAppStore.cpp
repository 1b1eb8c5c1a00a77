/*
 * Drives an AppStore through its public calls and checks what it answers, what it signals and what
 * it writes to its data file. State usually enters through loadWith(), which writes keys to the
 * file and has the store read them, or through signIn(), which gives the store a session.
 * Coroutines of the store are run with runTask() before their result is read. Change signals are
 * counted after processPendingEvents(), because the store emits at the end of an event loop turn
 * and not inside notify(). Permissions and action failures are tables of rows, run by two
 * parameterized suites built on the plain one.
 */
#include "support/StoreFixture.h"

#include "base/Errors.h"
#include "store/InstallationStore.h"
#include "store/ProductionStore.h"
#include "sync/FileError.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTimer>

#include <system_error>

namespace tinctoria::test {
namespace {

class TestAppStore : public AppStoreFixture {
protected:
    // Puts the given keys into the data file and loads it into the store.
    void loadWith(const Json& keys)
    {
        // The file has to be written before the load starts, because the store takes the keys from
        // the file and not from this argument.
        writeData(keys);
        runTask(m_store->loadLocalData());
    }
};

// Pins the values a store has before any load. Other tests lean on them: a permission row that
// names no role, for example, is a "worker" row.
TEST_F(TestAppStore, FreshStoreHasTheInitialValues)
{
    const AppStore& store = *m_store;
    EXPECT_EQ(store.data().memberRole, QStringLiteral("worker"));
    EXPECT_TRUE(store.data().canManageCustomers);
    EXPECT_TRUE(store.data().canEditOrders);
    EXPECT_FALSE(store.data().canViewStatistics);
    EXPECT_FALSE(store.data().canViewPrices);
    EXPECT_FALSE(store.data().canManageInventory);
    EXPECT_FALSE(store.data().canManageInternalProduction);
    EXPECT_FALSE(store.data().canManageEmployees);
    EXPECT_EQ(store.data().vatRate, 23.0);
    EXPECT_EQ(store.data().powderKgPerM2, 0.25);
    EXPECT_EQ(store.data().powderKgPerWheel, 0.0);
    EXPECT_EQ(store.data().currency, QStringLiteral("PLN"));
    EXPECT_EQ(store.data().areaUnit, QStringLiteral("m²"));
    EXPECT_EQ(store.data().weightUnit, QStringLiteral("kg"));
    EXPECT_EQ(store.data().orderFormPreferences, OrderFormPreferences{});
    EXPECT_EQ(store.data().menuPreferences, MenuPreferences{});
    EXPECT_EQ(store.data().orderReleasePolicy, OrderReleaseRequirements{});
    // The comparison with a default-constructed policy would still hold if the struct's own
    // defaults changed, so the three flags are also checked by themselves.
    EXPECT_FALSE(store.data().orderReleasePolicy.requireQuality || store.data().orderReleasePolicy.requirePhoto
                 || store.data().orderReleasePolicy.requireMeasurement);
    EXPECT_TRUE(store.data().rememberLogin);
    EXPECT_TRUE(store.data().notificationsEnabled);
    EXPECT_FALSE(store.data().companyId.has_value());
    EXPECT_EQ(store.changeCounter(), 0);
    EXPECT_FALSE(store.actionBusy());
    EXPECT_FALSE(store.syncStatus().has_value());
    EXPECT_TRUE(store.data().pendingOperations.isEmpty());
    EXPECT_TRUE(store.data().readySmsTemplate.startsWith(QStringLiteral("Dzień dobry {klient}, zlecenie {zlecenie}")));
    EXPECT_FALSE(store.hasSession());
    EXPECT_EQ(store.currentUserId(), QString());
    // Nothing was read or written by the constructor.
    EXPECT_FALSE(QFileInfo::exists(m_path));
}

TEST_F(TestAppStore, SessionUserWinsOverTheRememberedMember)
{
    // The remembered id is checked first, without a session. The sign-in then has a different id
    // to override, so the second answer cannot come from the file.
    loadWith({{"memberUserId", "member-from-file"}});
    EXPECT_EQ(m_store->currentUserId(), QStringLiteral("member-from-file"));
    signIn(*m_store);
    EXPECT_TRUE(m_store->hasSession());
    EXPECT_EQ(m_store->currentUserId(), QStringLiteral("user-1"));
}

// One case of the permission table: the keys for the data file and the three answers expected
// after loading them. Keys left out keep the store's initial values.
struct PermissionRow {
    const char* name;
    Json keys;
    bool owner;
    bool access;
    bool edit;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PermissionRow. It makes a failing row print its name instead of its raw bytes.
void PrintTo(const PermissionRow& row, std::ostream* os) { *os << row.name; }

class TestAppStorePermissions : public TestAppStore, public ::testing::WithParamInterface<PermissionRow> {};

// Internal production needs a company and either the owner role or the right itself; editing also
// needs canEditOrders for a worker. WorkerWithRightNoEdit has the company and the right but
// canEditOrders false, so access is true and edit is false.
TEST_P(TestAppStorePermissions, ChecksFollowRoleCompanyAndFlags)
{
    const PermissionRow& row = GetParam();
    loadWith(row.keys);
    EXPECT_EQ(m_store->isOwner(), row.owner);
    EXPECT_EQ(m_store->canAccessInternalProduction(), row.access);
    EXPECT_EQ(m_store->canEditInternalProduction(), row.edit);
}

// The role is compared with its case: "Owner" with a company gets nothing, while "owner" with the
// same company gets all three. The row names become part of the test names, so they must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestAppStorePermissions,
    ::testing::Values(
        PermissionRow{"OwnerWithoutCompany", {{"memberRole", "owner"}}, true, false, false},
        PermissionRow{"OwnerWithCompany", {{"memberRole", "owner"}, {"companyId", "c1"}}, true, true, true},
        PermissionRow{"OwnerInCapitals", {{"memberRole", "Owner"}, {"companyId", "c1"}}, false, false, false},
        PermissionRow{"WorkerWithoutRight", {{"companyId", "c1"}}, false, false, false},
        PermissionRow{
            "WorkerWithRight", {{"companyId", "c1"}, {"canManageInternalProduction", true}}, false, true, true},
        PermissionRow{"WorkerWithRightNoEdit",
                      {{"companyId", "c1"}, {"canManageInternalProduction", true}, {"canEditOrders", false}},
                      false,
                      true,
                      false}),
    [](const ::testing::TestParamInfo<PermissionRow>& info) { return std::string(info.param.name); });

TEST_F(TestAppStore, LookupsFindOrAnswerNone)
{
    Customer anna{.id = QStringLiteral("k1"), .name = QStringLiteral("Anna"), .phone = QStringLiteral("600")};
    Order registered;
    registered.id = QStringLiteral("o1");
    registered.customerId = QStringLiteral("k1");
    // This order has no customerId, just a name and a phone, so customerForOrder() has no stored
    // customer to find for it.
    Order walkIn;
    walkIn.id = QStringLiteral("o2");
    walkIn.walkInName = QStringLiteral("Jan z ulicy");
    walkIn.walkInPhone = QStringLiteral("601 602 603");
    OrderAssignment assignment;
    assignment.orderId = QStringLiteral("o1");
    assignment.assignedUserId = QStringLiteral("u7");
    assignment.assignedName = QStringLiteral("Ola");
    assignment.assignedAt = *Instant::parseIso(u"2024-03-01T10:00:00.000Z");
    OrderWorkspace stored;
    stored.orderId = QStringLiteral("o1");
    stored.location = QStringLiteral("Regał A");
    stored.revision = 4;
    loadWith({{"customers", Json::array({anna.toJson()})},
              {"orders", Json::array({registered.toJson(), walkIn.toJson()})},
              {"orderAssignments", Json::array({assignment.toJson()})},
              {"orderWorkspace", Json::array({stored.toJson()})}});
    // An ASSERT and not an EXPECT, because orders[0] and orders[1] are read below and a shorter
    // list would be indexed past its end.
    ASSERT_EQ(m_store->data().orders.size(), 2);

    EXPECT_EQ(m_store->customerById(QStringLiteral("k1")), anna);
    EXPECT_FALSE(m_store->customerById(QStringLiteral("nobody")).has_value());
    EXPECT_EQ(m_store->customerForOrder(m_store->data().orders[0]), anna);

    // For a walk-in order the store builds a customer from the order's own name and phone.
    // Comparing the whole object also proves that the other fields, the id among them, stay at
    // their defaults.
    const std::optional<Customer> transient = m_store->customerForOrder(m_store->data().orders[1]);
    ASSERT_TRUE(transient.has_value());
    EXPECT_EQ(*transient, (Customer{.name = QStringLiteral("Jan z ulicy"), .phone = QStringLiteral("601 602 603")}));

    EXPECT_EQ(m_store->assignmentForOrder(QStringLiteral("o1"))->assignedUserId, QStringLiteral("u7"));
    EXPECT_FALSE(m_store->assignmentForOrder(QStringLiteral("o2")).has_value());

    EXPECT_EQ(m_store->workspaceForOrder(QStringLiteral("o1")).location, QStringLiteral("Regał A"));
    // An order without a stored workspace gets a default one that carries its id, at revision 0.
    // The last check of this test shows that asking for it does not add it to the store's data.
    const OrderWorkspace fresh = m_store->workspaceForOrder(QStringLiteral("o2"));
    EXPECT_EQ(fresh.orderId, QStringLiteral("o2"));
    EXPECT_EQ(fresh.revision, 0);
    EXPECT_EQ(fresh.workStatus, WorkProgress::pending);
    EXPECT_FALSE(fresh.updatedAt.has_value());
    EXPECT_FALSE(m_store->data().orderWorkspace.contains(QStringLiteral("o2")));
}

TEST_F(TestAppStore, SubStoresAreCreatedOnceAndReadTheCurrentFields)
{
    // The addresses are compared, not the contents: a second call has to return the same object,
    // or references held by callers and signal connections would belong to different sub-stores.
    ProductionStore& production = m_store->productionWorkspace();
    EXPECT_EQ(&production, &m_store->productionWorkspace());
    InstallationStore& installations = m_store->installationsWorkspace();
    EXPECT_EQ(&installations, &m_store->installationsWorkspace());

    EXPECT_FALSE(production.context().companyId().has_value());
    EXPECT_FALSE(installations.context().canRead());
    loadWith({{"memberRole", "owner"}, {"companyId", "c9"}});
    // The getters see the values loaded after the sub-stores were made.
    EXPECT_EQ(production.context().companyId(), QStringLiteral("c9"));
    EXPECT_TRUE(production.context().isOwner());
    EXPECT_TRUE(installations.context().canRead());
    EXPECT_TRUE(installations.context().canEdit());
    // The loaded keys name no member and nobody has signed in, so the context reports no user at
    // all, where currentUserId() of a fresh store gives an empty string.
    EXPECT_FALSE(production.context().userId().has_value());
}

TEST_F(TestAppStore, NotifyStopsAfterDispose)
{
    // Both spies are attached before the first notify(), so the counts below cover the whole life
    // of the store in this test.
    QSignalSpy changed(m_store.get(), &AppStore::changed);
    QSignalSpy productionChanged(&m_store->productionWorkspace(), &ProductionStore::changed);
    m_store->notify();
    m_store->notify();
    EXPECT_EQ(changed.size(), 0) << "emitted at the end of the turn";
    processPendingEvents();
    EXPECT_EQ(changed.size(), 1) << "once per turn";

    // One asked for just before dispose() is not emitted either.
    m_store->notify();
    // The refresh timer is started so that dispose() has something to stop. Without this the later
    // check for an inactive timer would hold trivially.
    m_store->startAutoRefresh();
    EXPECT_TRUE(m_store->isAutoRefreshActive());
    m_store->dispose();
    EXPECT_TRUE(m_store->isDisposed());
    EXPECT_TRUE(m_store->productionWorkspace().isDisposed());
    EXPECT_TRUE(m_store->installationsWorkspace().isDisposed());
    EXPECT_FALSE(m_store->isAutoRefreshActive());
    m_store->notify();
    // Changes a sub-store after the parent was disposed. Its spy staying at 0 shows that disposal
    // reaches the sub-stores' signals too, not just those of AppStore.
    m_store->productionWorkspace().restoreFromJson(Json{{"company", "c1"}});
    processPendingEvents();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(productionChanged.size(), 0);
    // Disposal is final: a later start leaves the timer off.
    m_store->startAutoRefresh();
    EXPECT_FALSE(m_store->isAutoRefreshActive());
}

// The result of onRefreshTick() tells whether the tick started a refresh. The conditions are tried
// one at a time, with the others satisfied, so that each false has a single cause.
TEST_F(TestAppStore, TimerTickRefreshesOnlyWithASessionAndNothingRunning)
{
    EXPECT_FALSE(m_store->onRefreshTick()) << "no session";
    signIn(*m_store);
    EXPECT_TRUE(m_store->onRefreshTick());
    // The refresh it started (against a closed port) runs to its end before the next rule is tried.
    ASSERT_TRUE(waitUntil([&] { return !m_store->refreshing(); }));

    QTimer gate;
    gate.setSingleShot(true);
    // The lambda is kept in a local because a coroutine made from it reads its captures through
    // the lambda object, which has to live until the suspended body has finished.
    auto action = [&gate]() -> QCoro::Task<void> {
        gate.start(1);
        co_await qCoro(&gate, &QTimer::timeout);
    };
    // The task runs at once up to its first suspension, so the store is already busy when the call
    // returns. The gate cannot fire before runTask() below lets the event loop turn.
    QCoro::Task<std::optional<QString>> running = m_store->runAction(action);
    ASSERT_TRUE(m_store->actionBusy());
    // Rules out a running refresh as the reason for the refusal checked next.
    ASSERT_FALSE(m_store->refreshing());
    EXPECT_FALSE(m_store->onRefreshTick()) << "an action runs";
    EXPECT_EQ(runTask(std::move(running)), std::nullopt);
    EXPECT_FALSE(m_store->actionBusy());
    EXPECT_TRUE(m_store->onRefreshTick());
    // Waiting here leaves disposal as the one thing that has changed when the tick is tried for
    // the last time; the session is still there.
    ASSERT_TRUE(waitUntil([&] { return !m_store->refreshing(); }));

    m_store->dispose();
    EXPECT_FALSE(m_store->onRefreshTick()) << "disposed";
}

TEST_F(TestAppStore, TimerFiresTicksAtItsInterval)
{
    // Set before the start, and short enough to differ plainly from a default. The timer object is
    // then checked for this interval.
    m_store->setRefreshIntervalMs(5);
    m_store->startAutoRefresh();
    EXPECT_TRUE(m_store->isAutoRefreshActive());
    // Restarting replaces the timer instead of adding a second one.
    m_store->startAutoRefresh();
    EXPECT_TRUE(m_store->isAutoRefreshActive());
    auto* timer = m_store->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 5);
    // The search is limited to direct children, so timers deeper in the object tree cannot distort
    // the count. Two starts must leave exactly one.
    EXPECT_EQ(m_store->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(TestAppStore, AuthEventsNotifyTheListeners)
{
    // Has to come before the sign-in, whose event is what the store should pass on to its own
    // listeners.
    m_store->listenToAuthChanges();
    QSignalSpy changed(m_store.get(), &AppStore::changed);
    signIn(*m_store);
    processPendingEvents();
    // A lower bound, because the test does not fix how many turns the sign-in takes to be
    // reported.
    EXPECT_GE(changed.size(), 1);
    m_store->dispose();
    // The count is taken after dispose(), so the second sign-in is measured against it and has to
    // add nothing.
    const qsizetype before = changed.size();
    signIn(*m_store, QStringLiteral("another-token"));
    processPendingEvents();
    EXPECT_EQ(changed.size(), before);
}

// ---- action runner ----

struct ActionRow {
    const char* name;
    // Called inside the action. The rows of this table all throw from it, each a different kind of
    // exception.
    std::function<void()> fail;
    const char* message;
};
// Prints a failing row by its name; it must stay in the namespace of ActionRow to be found.
void PrintTo(const ActionRow& row, std::ostream* os) { *os << row.name; }

class TestAppStoreAction : public TestAppStore, public ::testing::WithParamInterface<ActionRow> {};

TEST_P(TestAppStoreAction, FailureBecomesTheMessage)
{
    const ActionRow& row = GetParam();
    QSignalSpy changed(m_store.get(), &AppStore::changed);
    // Recorded inside the action, since by the time runTask() returns the store is no longer busy.
    bool busyInside = false;
    const std::optional<QString> message = runTask(m_store->runAction([&]() -> QCoro::Task<void> {
        busyInside = m_store->actionBusy();
        row.fail();
        // Not reached after a throw, but its presence is what makes the lambda a coroutine.
        co_return;
    }));
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(m_store->actionBusy());
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, QString::fromUtf8(row.message));
    EXPECT_EQ(m_store->actionError(), message);
    // Busy and done within one turn of the event loop: the listeners are told once, of the final state.
    processPendingEvents();
    EXPECT_EQ(changed.size(), 1);
}

// A StateError passes its text through. A backend error is translated when its message holds a
// known code, as with NOT_ENOUGH_POWDER followed by other words, and otherwise keeps the server's
// message. Another exception gets the Polish prefix for a technical error, so "boom" becomes
// "Wystąpił błąd techniczny: boom".
INSTANTIATE_TEST_SUITE_P(
    Rows, TestAppStoreAction,
    ::testing::Values(ActionRow{"Validation", [] { throw StateError(QStringLiteral("Podaj nazwę klienta.")); },
                                "Podaj nazwę klienta."},
                      ActionRow{"RestCodeInCapitals",
                                [] {
                                    throw BackendError(BackendErrorKind::Rest, 400, QStringLiteral("P0001"),
                                                       QStringLiteral("NOT_ENOUGH_POWDER for order"));
                                },
                                "Za mało farby nawierzchniowej w magazynie."},
                      ActionRow{"RestUnknown",
                                [] {
                                    throw BackendError(BackendErrorKind::Rest, 409, QStringLiteral("23505"),
                                                       QStringLiteral("Duplicate Key"));
                                },
                                "Duplicate Key"},
                      ActionRow{"Auth",
                                [] {
                                    throw BackendError(BackendErrorKind::Auth, 400,
                                                       QStringLiteral("invalid_credentials"),
                                                       QStringLiteral("Invalid login credentials"));
                                },
                                "Invalid login credentials"},
                      ActionRow{"Unexpected", [] { throw std::runtime_error("boom"); },
                                "Wystąpił błąd techniczny: boom"}),
    [](const ::testing::TestParamInfo<ActionRow>& info) { return std::string(info.param.name); });

TEST_F(TestAppStore, SuccessfulActionClearsTheLastError)
{
    EXPECT_TRUE(runTask(m_store->runAction([]() -> QCoro::Task<void> {
                    throw StateError(QStringLiteral("Błąd"));
                    co_return;
                })).has_value());
    EXPECT_EQ(m_store->actionError(), QStringLiteral("Błąd"));
    // The empty action succeeds, which has to remove the error left by the one before it, not
    // merely return none.
    EXPECT_EQ(runTask(m_store->runAction([]() -> QCoro::Task<void> { co_return; })), std::nullopt);
    EXPECT_FALSE(m_store->actionError().has_value());
    EXPECT_FALSE(m_store->actionBusy());
}

// Global because a Qt message handler is a plain function pointer and cannot capture a local list.
QStringList g_logLines;
void collectLog(QtMsgType, const QMessageLogContext&, const QString& message) { g_logLines.append(message); }

TEST_F(TestAppStore, ActionLogLineCarriesNoToken)
{
    signIn(*m_store, QStringLiteral("secret-access-token"));
    // Turns on debug output of the store's category, so that lines normally filtered out are
    // examined as well.
    QLoggingCategory::setFilterRules(QStringLiteral("tinctoria.store.debug=true"));
    g_logLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectLog);
    const std::optional<QString> message = runTask(m_store->runAction([]() -> QCoro::Task<void> {
        throw std::runtime_error("request failed: Authorization: Bearer secret-access-token");
        co_return;
    }));
    // The handler is restored before the first ASSERT, which leaves the test when it fails and
    // would otherwise keep the collector installed for later tests.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    ASSERT_TRUE(message.has_value());
    // With no lines collected the loop below would pass without checking anything.
    ASSERT_FALSE(g_logLines.isEmpty());
    for (const QString& line : std::as_const(g_logLines))
        EXPECT_FALSE(line.contains(QStringLiteral("secret-access-token"))) << line.toStdString();
    // The token is taken out but the rest of the message stays, so the log line remains useful.
    EXPECT_TRUE(g_logLines.join(QLatin1Char('\n')).contains(QStringLiteral("request failed")));
}

// ---- notifications and statistics layout ----

TEST_F(TestAppStore, SentNotificationKeysKeepTheNewest500)
{
    // Adds k0 to k500, one more than the limit, so the oldest, k0, drops out and k1 becomes the
    // first. If the repeated k500 were appended again, k1 would drop out too and the checks on it
    // would fail.
    for (int i = 0; i < 501; ++i)
        m_store->rememberSentNotificationKey(QStringLiteral("k%1").arg(i));
    m_store->rememberSentNotificationKey(QStringLiteral("k500")); // already known: no change
    ASSERT_EQ(m_store->data().sentNotificationKeys.size(), 500);
    EXPECT_EQ(m_store->data().sentNotificationKeys.first(), QStringLiteral("k1"));
    EXPECT_EQ(m_store->data().sentNotificationKeys.last(), QStringLiteral("k500"));
    EXPECT_FALSE(m_store->wasNotificationSent(QStringLiteral("k0")));
    EXPECT_TRUE(m_store->wasNotificationSent(QStringLiteral("k1")));
}

TEST_F(TestAppStore, NotificationSwitchIsSaved)
{
    runTask(m_store->setNotificationsEnabled(false));
    EXPECT_FALSE(m_store->data().notificationsEnabled);
    // Read back from the file, so the switch is known to be saved and not just changed in memory.
    EXPECT_EQ(readData()["notificationsEnabled"], Json(false));
}

TEST_F(TestAppStore, StatisticsLayoutOfTheCurrentCompanyOrLocal)
{
    // Without a company the layout is stored under "_local". The list for c1 mixes a known name
    // with an unknown one and a number; reading it keeps "orders" and drops the other two.
    loadWith(
        {{"statisticsByCompany", {{"_local", {{"hidden", {"costs"}}}}, {"c1", {{"hidden", {"orders", "xyz", 5}}}}}}});
    EXPECT_EQ(m_store->statisticsLayoutKey(), QStringLiteral("_local"));
    EXPECT_EQ(m_store->statisticsLayout().hidden, QSet<QString>{QStringLiteral("costs")});
    // This load brings only the company. The layouts from the first load are still in place, and
    // the key moves from "_local" to "c1".
    loadWith({{"companyId", "c1"}});
    EXPECT_EQ(m_store->statisticsLayoutKey(), QStringLiteral("c1"));
    EXPECT_EQ(m_store->statisticsLayout().hidden, QSet<QString>{QStringLiteral("orders")});
}

} // namespace
} // namespace tinctoria::test
