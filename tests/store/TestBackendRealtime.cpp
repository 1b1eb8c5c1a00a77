// The store's change channel against the local backend: changes made elsewhere arrive as one refresh, changes
// announced while a refresh reads get one follow-up, and the channel follows the store's company.

#include "support/TwoSidedStoreTest.h"

#include "backend/RealtimeChannel.h"
#include "backend/RestQuery.h"
#include "records/Applicator.h"

namespace tinctoria::test {
namespace {

// Every test here starts from listeningStore, which signs in, refreshes once and waits for the
// channel to join; the rows are changed only after that. The change then goes to the server past
// the store, and waitUntil gives the store time to react. RefreshCounter is created after the
// first refresh, so its counts cover only what the test itself sets off. When the rows have
// arrived, settle waits a little longer, so that the exact count also rules out a surplus refresh.
class TestBackendRealtime : public TwoSidedStoreTest {
protected:
    // A signed-in store after its first refresh, with the company's channel joined.
    AppStore& listeningStore(const Person& person)
    {
        AppStore& store = keep(makeStore(server().baseUrl()));
        signIn(store, person);
        runTask(store.refreshAll());
        // These checks are EXPECT, not ASSERT: a fatal assertion returns without a value, which a
        // function returning a reference cannot do. That is also why the channel is tested again
        // before it is dereferenced.
        EXPECT_EQ(store.syncStatus(), std::nullopt);
        EXPECT_NE(store.realtimeChannel(), nullptr);
        if (store.realtimeChannel()) {
            // The end of refreshAll does not mean that the join has been answered. A test that
            // wrote its row before the state is Joined could miss the announcement, so the helper
            // returns only after this wait.
            EXPECT_TRUE(waitUntil([&] { return store.realtimeChannel()->state() == RealtimeChannel::State::Joined; }))
                << "the channel did not join";
        }
        return store;
    }

    static QStringList applicatorNames(const AppStore& store)
    {
        QStringList names;
        // The store's own order is kept, so comparing with the server's list sorted by name checks
        // the order as well as the names.
        for (const Applicator& applicator : store.data().applicators)
            names.append(applicator.name);
        return names;
    }

    static QStringList serverApplicatorNames(const QString& company)
    {
        QStringList names;
        for (const Json& row : server().sql(QStringLiteral("select name from applicators where company_id = $1::uuid "
                                                           "order by name"),
                                            {utf8(company)}))
            names.append(QString::fromStdString(row.at("name").get<std::string>()));
        return names;
    }

    // Nothing more comes: a short quiet spell in which a stray refresh would have ended.
    static void settle(const RefreshCounter& refreshes, int expected)
    {
        // Running into the timeout is the good outcome, so the result is not used. With expected 1
        // the wait ends early as soon as a second refresh has ended, and the caller's check of the
        // count then fails.
        waitUntil([&] { return refreshes.ended() > expected; }, std::chrono::milliseconds(700));
    }
};

TEST_F(TestBackendRealtime, ChannelWatchesTheSevenTablesOfTheCompany)
{
    AppStore& store = listeningStore(m_owner);
    ASSERT_NE(store.realtimeChannel(), nullptr);
    const auto& subscriptions = store.realtimeChannel()->postgresChanges();
    // The check is exact, since each table watched without need would cause refreshes of its own.
    // Customers are not among the seven, and other tests use that to change the server without an
    // announcement.
    ASSERT_EQ(subscriptions.size(), 7);
    QStringList tables;
    for (const auto& subscription : subscriptions) {
        tables.append(subscription.table);
        EXPECT_EQ(subscription.event, QStringLiteral("*"));
        EXPECT_EQ(subscription.schema, QStringLiteral("public"));
        EXPECT_EQ(subscription.filter, QStringLiteral("company_id=eq.") + m_companyId);
    }
    // The lists are compared in order, so moving a subscription fails the test even when the same
    // seven tables are watched.
    EXPECT_EQ(tables,
              (QStringList{QStringLiteral("order_items"), QStringLiteral("applicators"), QStringLiteral("coating_runs"),
                           QStringLiteral("order_templates"), QStringLiteral("order_assignments"),
                           QStringLiteral("order_workspace"), QStringLiteral("order_release_settings")}));
    EXPECT_EQ(store.realtimeChannel()->name(), QStringLiteral("powder-shop-") + m_companyId);

    // A later refresh keeps the one channel.
    RealtimeChannel* channel = store.realtimeChannel();
    // The pointers are compared, not the names: a channel that was left and opened again under the
    // same name would have the right name but be another object.
    runTask(store.refreshAll());
    EXPECT_EQ(store.realtimeChannel(), channel);
}

TEST_F(TestBackendRealtime, RowWrittenByAnotherMemberArrivesWithOneRefresh)
{
    const Person worker = createPerson(QStringLiteral("realtime-worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json{{"can_manage_inventory", true}});
    AppStore& store = listeningStore(m_owner);
    RefreshCounter refreshes(store);

    // The worker writes through the API on a device of their own.
    BackendClient workerDevice(BackendSettings{server().baseUrl(), server().apiKey()});
    // The worker has a client and a session of their own, so the row is written with the worker's
    // rights and without the listening store taking part.
    runTask(workerDevice.auth().signInWithPassword(worker.email, QString::fromLatin1(password)));
    runTask(workerDevice.from(QStringLiteral("applicators"))
                .insert(Json{{"id", utf8(newId())}, {"company_id", utf8(m_companyId)}, {"name", "Wagner"}})
                .execute());

    // Both conditions are needed. The row can be in the data while the refresh that brought it is
    // still finishing, and the counter would then not yet show that refresh as ended.
    ASSERT_TRUE(waitUntil([&] { return !store.data().applicators.isEmpty() && !store.refreshing(); }))
        << "the change did not reach the store";
    settle(refreshes, 1);
    EXPECT_EQ(refreshes.ended(), 1);
    EXPECT_EQ(applicatorNames(store), serverApplicatorNames(m_companyId));
    EXPECT_EQ(store.syncStatus(), std::nullopt);
}

TEST_F(TestBackendRealtime, ChangeAnnouncedWhileReadingGetsOneFollowUp)
{
    AppStore& store = listeningStore(m_owner);
    RefreshCounter refreshes(store);
    // A customer makes no announcement, so this row can only come in through the refresh started
    // below. Finding it after that task shows that the held refresh did finish its work.
    server().sql(QStringLiteral("insert into customers (company_id, name) values ($1::uuid, 'Jan')"),
                 {utf8(m_companyId)});
    // The last reads of the refresh are held; the applicators have been read by then.
    server().stallNext(1, 800, QStringLiteral("/rest/v1/order_workspace"));
    auto refresh = store.refreshAll();
    // The wait for the reading phase matters: changes made before any read began would simply be
    // part of the first refresh and would not call for a second one.
    ASSERT_TRUE(waitUntil([&] { return store.refreshReading(); }));

    // Three changes the running refresh may have missed; each announces itself while it still runs.
    for (const char* name : {"Gema", "Nordson", "Wagner"})
        insertApplicator(m_companyId, QString::fromLatin1(name));
    runTask(std::move(refresh));
    EXPECT_EQ(store.data().customers.size(), 1);

    // No further refresh is requested here; the three rows have to come from the follow-up that
    // the announcements caused.
    ASSERT_TRUE(waitUntil([&] { return store.data().applicators.size() == 3 && !store.refreshing(); }))
        << "the missed changes never arrived";
    settle(refreshes, 2);
    // Two is the held refresh plus one follow-up. One follow-up for each of the three inserts
    // would give four.
    EXPECT_EQ(refreshes.ended(), 2);
    EXPECT_EQ(applicatorNames(store), serverApplicatorNames(m_companyId));
}

TEST_F(TestBackendRealtime, ChannelFollowsTheStoresCompany)
{
    const Person worker = createPerson(QStringLiteral("realtime-mover"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json::object());
    const Person otherOwner = createPerson(QStringLiteral("realtime-other"));
    const QString otherCompany = createCompany(otherOwner, QStringLiteral("Druga Lakiernia"));
    AppStore& store = listeningStore(worker);
    ASSERT_EQ(store.realtimeCompanyId(), m_companyId);

    // The worker moves to the other workshop.
    server().sql(QStringLiteral("delete from company_members where user_id = $1::uuid"), {utf8(worker.id)});
    addMember(otherCompany, worker, QStringLiteral("worker"), Json::object());
    // Membership is not a watched table, so the store learns of the move only from this refresh,
    // which must both switch the company and replace the channel.
    runTask(store.refreshAll());
    ASSERT_EQ(store.data().companyId, otherCompany);
    ASSERT_NE(store.realtimeChannel(), nullptr);
    EXPECT_EQ(store.realtimeCompanyId(), otherCompany);
    EXPECT_EQ(store.realtimeChannel()->name(), QStringLiteral("powder-shop-") + otherCompany);
    // The new channel joins separately from the old one, so the insert below has to wait for it
    // just as listeningStore waits for the first.
    ASSERT_TRUE(waitUntil([&] { return store.realtimeChannel()->state() == RealtimeChannel::State::Joined; }));

    // Created only now, so the refresh that moved the store to the other company is not counted.
    RefreshCounter refreshes(store);
    insertApplicator(otherCompany, QStringLiteral("Gema"));
    ASSERT_TRUE(waitUntil([&] { return store.data().applicators.size() == 1 && !store.refreshing(); }))
        << "the new company's change did not arrive";
    settle(refreshes, 1);
    EXPECT_EQ(refreshes.ended(), 1);
    EXPECT_EQ(applicatorNames(store), serverApplicatorNames(otherCompany));
}

TEST_F(TestBackendRealtime, LeavingTheChannelAndReopeningOnTheNextRefresh)
{
    AppStore& store = listeningStore(m_owner);
    store.leaveRealtimeChannel();
    EXPECT_EQ(store.realtimeChannel(), nullptr);
    EXPECT_EQ(store.realtimeCompanyId(), std::nullopt);

    // This refresh ends before the applicator is inserted, so the row seen at the end can have
    // come only through the reopened channel.
    runTask(store.refreshAll());
    ASSERT_NE(store.realtimeChannel(), nullptr);
    EXPECT_EQ(store.realtimeCompanyId(), m_companyId);
    ASSERT_TRUE(waitUntil([&] { return store.realtimeChannel()->state() == RealtimeChannel::State::Joined; }));
    insertApplicator(m_companyId, QStringLiteral("Gema"));
    EXPECT_TRUE(waitUntil([&] { return store.data().applicators.size() == 1; }));
}

TEST_F(TestBackendRealtime, NothingHappensAfterDispose)
{
    AppStore& store = listeningStore(m_owner);
    store.dispose();
    EXPECT_EQ(store.realtimeChannel(), nullptr);
    int notifications = 0;
    // Connected after dispose, so a signal sent by dispose itself would not count; only later
    // activity does.
    QObject::connect(&store, &AppStore::changed, [&] { ++notifications; });

    insertApplicator(m_companyId, QStringLiteral("Gema"));
    // The wait is meant to run out. It ends early at the first sign of life, either a notification
    // or a row, and the checks below then report it.
    waitUntil([&] { return notifications > 0 || !store.data().applicators.isEmpty(); }, std::chrono::milliseconds(700));
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(store.data().applicators.isEmpty());
    EXPECT_FALSE(store.refreshing());
}

} // namespace
} // namespace tinctoria::test
