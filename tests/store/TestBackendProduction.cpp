// The production records against the local backend: devices of one company record production offline and online,
// restart with unsent changes and agree after syncing; a conflict keeps local data and says so; a lost answer is
// sent again and applied once; members see and change only what their rights allow.

#include "support/RecordingProxy.h"
#include "support/TwoSidedStoreTest.h"

#include "backend/RestQuery.h"
#include "store/ProductionStore.h"

#include <QUrlQuery>

namespace tinctoria::test {
namespace {

// The day is a fixed literal, not the current time, so two calls with the same name give equal
// Json. Tests rely on this when they compare stored data with a fresh call.
Json shiftData(const char* name) { return Json{{"day", "2026-05-04T06:00:00.000"}, {"name", name}, {"author", "Ola"}}; }

// The numbers are integer literals in a set key order, and both matter: the first test compares
// the dump() text of a fresh call with the record that went through the server.
Json resourceData(const char* name)
{
    return Json{{"name", name},      {"type", "line"},         {"capacityMinutes", 480},
                {"currentHours", 0}, {"serviceEveryHours", 0}, {"lastServiceHours", 0}};
}

// One cost is a decimal and the other an integer. The rights test uses this both as a seeded row
// and as a change the worker must not be able to send, each time tied to a batch id.
Json costData(const QString& batch)
{
    return Json{{"batchId", json::utf8(batch)}, {"plannedCost", 120.0}, {"actualCost", 0}};
}

// The common form of both sides: rows read from the server's table and records held by a store are
// reduced to it, so whole lists can be compared with ==. Generation is left out, so agreement
// means the same id, kind, data and revision.
struct Snapshot {
    QString id;
    QString kind;
    Json data;
    qint64 revision = 0;
    // Compares member by member, so equal data at revision 1 and revision 2 counts as a
    // difference.
    bool operator==(const Snapshot&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Snapshot's namespace. A
// failed list comparison then prints each entry as id/kind/json@revision.
void PrintTo(const Snapshot& s, std::ostream* os)
{
    *os << s.id.toStdString() << '/' << s.kind.toStdString() << '/' << s.data.dump() << "@" << s.revision;
}

// Tests look at two sides: serverRecords() reads the table by SQL, and localRecords() reads a
// device's store, both ordered by id. Changes come in through a store with save(), or past the
// batch function with insertServerRecord(). A save starts a pass that can still be running when
// the save returns, so waitForProduction() has to stand between a change and a look at its final
// result; tests that study a running pass leave the wait out and call saveRecord() directly.
class TestBackendProduction : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the lines below use m_companyId, which this class never
        // sets itself.
        TwoSidedStoreTest::SetUp();
        m_worker = createPerson(QStringLiteral("worker"));
        // The membership gives the right to edit orders but none to see prices, and the rights
        // test depends on that: it expects the cost record to stay hidden from this worker.
        // Production access is a separate row, added next.
        addMember(m_companyId, m_worker, QStringLiteral("worker"), Json{{"can_edit_orders", true}});
        grantProduction(m_worker, true);
    }

    // ---- the remote side ---------------------------------------------------------------------------------------

    void grantProduction(const Person& person, bool edit)
    {
        // The upsert lets a test change a right it has already given. SetUp() grants the worker
        // edit = true, and a later call with false turns the same row into read-only access
        // instead of failing on the duplicate key.
        server().sql(QStringLiteral("insert into business_production_access (company_id, user_id, can_edit) values "
                                    "($1::uuid, $2::uuid, $3::boolean) on conflict (company_id, user_id) do update "
                                    "set can_edit = excluded.can_edit"),
                     {utf8(m_companyId), utf8(person.id), edit ? "true" : "false"});
    }

    void insertServerRecord(const QString& id, const char* kind, const Json& data, int revision = 1)
    {
        // The row goes straight into the table, so the test chooses its revision, while the
        // generation is fixed at 1. All parameters travel as text and are cast in the statement,
        // which is why the revision is turned into a string.
        server().sql(QStringLiteral("insert into business_production_records (company_id, id, kind, data, revision, "
                                    "generation) values ($1::uuid, $2::uuid, $3, $4::json, $5::int, 1)"),
                     {utf8(m_companyId), utf8(id), kind, data.dump(), std::to_string(revision)});
    }

    QList<Snapshot> serverRecords() const
    {
        QList<Snapshot> out;
        // The order matters twice: list equality compares position by position, and the paging
        // test takes the last id of each page from this list. The data is read as text and parsed
        // here, so its key order is what the server returned.
        const Json rows = server().sql(QStringLiteral("select id::text, kind, data::text as data, revision from "
                                                      "business_production_records where company_id = $1::uuid "
                                                      "order by id"),
                                       {utf8(m_companyId)});
        for (const Json& row : rows)
            out.append({text(row.at("id")), text(row.at("kind")), Json::parse(row.at("data").get<std::string>()),
                        row.at("revision").get<qint64>()});
        return out;
    }

    static QList<Snapshot> localRecords(AppStore& store)
    {
        QList<Snapshot> out;
        for (const ProductionRecord& record : store.productionWorkspace().records())
            out.append({record.id(), record.kind(), record.data(), record.revision()});
        // The order of records() is not relied on. Sorting by the id's text matches the order of
        // serverRecords(), without which equal sets of records could compare as different.
        std::sort(out.begin(), out.end(), [](const Snapshot& a, const Snapshot& b) { return a.id < b.id; });
        return out;
    }

    // ---- the local side ----------------------------------------------------------------------------------------

    // A device of the person, signed in and refreshed once, after the production pass that refresh started.
    AppStore& openDevice(const Person& person, const QString& file, const QString& baseUrl = {})
    {
        // The qualified name is needed: this method hides the base's method of the same name, and
        // an unqualified call would call itself without end.
        AppStore& store = TwoSidedStoreTest::openDevice(person, file, baseUrl);
        waitForProduction(store);
        return store;
    }

    static void waitForProduction(AppStore& store)
    {
        ProductionStore& production = store.productionWorkspace();
        // A pass that takes longer than 30 seconds is recorded as a failure, but the test goes on,
        // so the checks after it may then fail as well.
        EXPECT_TRUE(waitUntil([&production] { return !production.isSyncBusy(); }, std::chrono::seconds(30)));
    }

    // One pass, after whatever pass a save started has ended.
    static void syncProduction(AppStore& store)
    {
        // A sync() asked for while a pass is running returns at once without starting another.
        // Without this wait the caller could go on with no new pass made.
        waitForProduction(store);
        runTask(store.productionWorkspace().sync());
    }

    // Without an id a new record is made; with one, the record of that id is saved over. The
    // returned record was taken before the pass ended, so its revision can be behind. Tests that
    // need the confirmed revision ask recordById() afterwards.
    static ProductionRecord save(AppStore& store, const char* kind, Json data, std::optional<QString> id = std::nullopt)
    {
        ProductionRecord record =
            runTask(store.productionWorkspace().saveRecord(QString::fromLatin1(kind), std::move(data), std::move(id)));
        waitForProduction(store);
        return record;
    }

    // Returns the refusal's message, or a marker text when the call went through. Comparing with
    // an expected code therefore fails on an accepted call too, and EXPECT_NE against the marker
    // checks for a refusal whatever its wording. Exceptions other than BackendError pass on to the
    // test.
    static QString rpcRefusal(AppStore& store, const char* name, const Json& params)
    {
        try {
            runTask(store.backend().rpc(QString::fromLatin1(name), params));
        } catch (const BackendError& error) {
            return error.message();
        }
        return QStringLiteral("(przyjęto)");
    }

    // The expected revision fills both revision fields. Callers leave it at 0 for an id the server
    // has not seen, and pass 1 to aim at a row inserted with revision 1.
    Json changeOf(const QString& id, const char* kind, const Json& data, int expected = 0) const
    {
        return Json{{"id", utf8(id)},       {"kind", kind},    {"data", data},
                    {"revision", expected}, {"generation", 1}, {"expected_revision", expected}};
    }

    Json batchParams(const Json& changes) const
    {
        // Each call makes a new request id, because a repeated one marks a batch that is sent
        // again, and these calls must be judged on their own.
        return Json{{"target_company", utf8(m_companyId)}, {"request_id", utf8(newId())}, {"changes", changes}};
    }

    Person m_worker;
};

TEST_F(TestBackendProduction, DevicesRecordOfflineAndOnlineRestartAndAgree)
{
    // Taken while the server can be reached: the offline device below talks to a closed port and
    // could not sign in with a password, so it restores this session instead.
    const QString session = savedSession();
    QString lineId;
    {
        // The owner's device without a connection: the record waits on the device.
        auto* client = new BackendClient(BackendSettings{server().closedPortUrl(), server().apiKey()});
        auto offline = std::make_unique<AppStore>(m_folder.filePath(QStringLiteral("owner.json")), client);
        // A device that was never online cannot fetch its company or role, so the test writes them
        // into the data file by hand. This has to happen before loadLocalData() reads the file.
        Json data = Json::object();
        data["companyId"] = utf8(m_companyId);
        data["memberUserId"] = utf8(m_ownerId);
        data["memberRole"] = "owner";
        QFile file(m_folder.filePath(QStringLiteral("owner.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json::dump(data));
        // The QFile lives to the end of the block, so the explicit close is what makes sure the
        // bytes are on disk before the store loads them.
        file.close();
        runTask(offline->loadLocalData());
        runTask(offline->backend().auth().restoreSession(session));
        lineId = save(*offline, "resource", resourceData("Linia 1")).id();
        save(*offline, "shift", shiftData("Ranna"));
        EXPECT_EQ(offline->productionWorkspace().syncMessage(), ProductionStore::syncFailedMessage);
        // The wording is checked apart from the constant, so a change to the text the user reads
        // fails here even when the constant is changed with it.
        EXPECT_EQ(offline->productionWorkspace().syncMessage(),
                  QStringLiteral("Nie udało się zsynchronizować Centrum produkcji. Zmiany zachowano lokalnie."));
        EXPECT_EQ(offline->productionWorkspace().pendingCount(), 2);
        EXPECT_TRUE(serverRecords().isEmpty());
        // The restarted device below opens the same owner.json, so this store has to be finished
        // with it first.
        offline->dispose();
    }

    // The restart online sends what waited.
    AppStore& owner = openDevice(m_owner, QStringLiteral("owner.json"));
    EXPECT_EQ(owner.productionWorkspace().pendingCount(), 0);
    EXPECT_FALSE(owner.productionWorkspace().syncMessage().has_value());
    // The size is checked first because two empty lists would also compare as equal.
    ASSERT_EQ(serverRecords().size(), 2);
    EXPECT_EQ(serverRecords(), localRecords(owner));

    // The worker's device takes them and adds its own, which the owner's next pass brings.
    AppStore& worker = openDevice(m_worker, QStringLiteral("worker.json"));
    EXPECT_TRUE(worker.productionWorkspace().canEdit());
    EXPECT_EQ(localRecords(worker), serverRecords());
    // The downtime refers to the line by the id the owner's offline device gave it, so that id has
    // to survive the trip through the server to the worker.
    save(worker, "downtime",
         Json{{"resourceId", utf8(lineId)},
              {"start", "2026-05-04T10:00:00.000"},
              {"end", "2026-05-04T10:20:00.000"},
              {"reason", "Awaria"}});
    EXPECT_EQ(worker.productionWorkspace().pendingCount(), 0);
    syncProduction(owner);
    ASSERT_EQ(serverRecords().size(), 3);
    EXPECT_EQ(localRecords(owner), serverRecords());
    EXPECT_EQ(localRecords(worker), serverRecords());
    // Key order and integers apart from decimals come back as they were sent.
    EXPECT_EQ(owner.productionWorkspace().recordById(lineId)->data().dump(), resourceData("Linia 1").dump());
}

// The 120 waiting records leave as 50 + 50 + 20. The pull then reads 500 + 500 + 200, and the
// short third page ends it, so exactly three requests of each kind are expected.
TEST_F(TestBackendProduction, PendingChangesLeaveInBatchesOfFiftyAndRecordsComeBackInPagesOf500)
{
    // 1,080 records on the server and 120 waiting on the device: 1,200 after the pass.
    server().sql(
        QStringLiteral("insert into business_production_records (company_id, id, kind, data, revision) "
                       "select $1::uuid, gen_random_uuid(), 'shift', json_build_object('name', 'Zmiana ' || g), "
                       "1 from generate_series(1, 1080) g"),
        {utf8(m_companyId)});
    Json records = Json::array();
    Json pending = Json::array();
    // Ids are random, so the order in which they were made differs from their sorted order.
    // Keeping it lets the test tell that the batches follow the pending list and not the ids.
    QStringList pendingOrder;
    for (int i = 0; i < 120; ++i) {
        const QString id = newId();
        pendingOrder.append(id);
        records.push_back(Json{
            {"id", utf8(id)}, {"kind", "shift"}, {"data", shiftData("Lokalna")}, {"revision", 0}, {"generation", 1}});
        pending.push_back(utf8(id));
    }
    RecordingProxy proxy(server().baseUrl());
    AppStore& store = keep(makeStore(proxy.baseUrl()));
    // The waiting records are written into the data file instead of being saved one by one, since
    // each save would start a pass and break up the batches. A pending entry is only an id; the
    // record itself, at revision 0, stands in the records list.
    seedDataFile(store, Json{{"productionWorkspace", Json{{"company", utf8(m_companyId)},
                                                          {"user", utf8(m_ownerId)},
                                                          {"records", records},
                                                          {"pending", pending}}}});
    // openDevice() is not used here because its refresh starts a pass of its own, and the counts
    // below are meant for the single sync() that follows.
    signIn(store);
    runTask(store.productionWorkspace().sync());

    const QList<ReceivedRequest> batches = proxy.receivedFor("/rest/v1/rpc/save_business_production");
    ASSERT_EQ(batches.size(), 3);
    QStringList sent;
    QList<std::size_t> sizes;
    for (const ReceivedRequest& batch : batches) {
        const Json body = json::parse(batch.body);
        sizes.append(body.at("changes").size());
        for (const Json& change : body.at("changes")) {
            sent.append(text(change.at("id")));
            // None of these records has been on the server, so each change expects revision 0.
            EXPECT_EQ(change.at("expected_revision"), 0);
        }
    }
    EXPECT_EQ(sizes, (QList<std::size_t>{50, 50, 20}));
    EXPECT_EQ(sent, pendingOrder);

    const QList<ReceivedRequest> pages = proxy.receivedFor("/rest/v1/business_production_records");
    ASSERT_EQ(pages.size(), 3);
    // Read after the pass, so it includes the 120 sent records. The pages must cover them too,
    // because the batches leave before the pull starts.
    const QList<Snapshot> server = serverRecords();
    ASSERT_EQ(server.size(), 1200);
    for (int page = 0; page < 3; ++page) {
        const QUrlQuery query(QUrl(QString::fromLatin1(pages[page].target)).query());
        EXPECT_EQ(query.queryItemValue(QStringLiteral("limit")), QStringLiteral("500"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("company_id")), QStringLiteral("eq.") + m_companyId);
        EXPECT_TRUE(query.queryItemValue(QStringLiteral("order")).startsWith(QStringLiteral("id.asc")));
        // Each page starts after the last id of the one before: page 1 asks for ids greater than
        // server[499].id, page 2 for those greater than server[999].id. Page 0 has no id filter,
        // and queryItemValue() then gives an empty string, which equals QString().
        const QString after = query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
        EXPECT_EQ(after, page == 0 ? QString() : QStringLiteral("gt.") + server[page * 500 - 1].id) << page;
    }
    EXPECT_EQ(store.productionWorkspace().pendingCount(), 0);
    EXPECT_EQ(localRecords(store), server);
    EXPECT_FALSE(store.productionWorkspace().syncMessage().has_value());
}

TEST_F(TestBackendProduction, ARecordSavedAgainWhileItsBatchIsAwayStaysPendingWithTheAnsweredRevision)
{
    AppStore& store = openDevice(m_owner, QStringLiteral("owner.json"));
    ProductionStore& production = store.productionWorkspace();
    // Both batches of the pass are held a while, so the device can be looked at while each is away.
    server().stallNext(2, 1500, QStringLiteral("/rest/v1/rpc/save_business_production"));
    // saveRecord() is called directly because the save() helper waits for the pass to end, and by
    // then the batch would no longer be away.
    const ProductionRecord first =
        runTask(production.saveRecord(QStringLiteral("shift"), shiftData("Ranna"), std::nullopt));
    // A flight that is not null means the batch has been put together, so the second save below
    // cannot slip into it.
    ASSERT_TRUE(waitUntil([&production] { return !production.flight().is_null(); }));
    // A second start while the pass runs returns at once, leaving the running pass alone.
    runTask(production.sync());
    EXPECT_TRUE(production.isSyncing());
    // The first record's id makes this a change of the same record. Its generation goes from 1 to
    // 2 while the batch away still carries generation 1.
    runTask(production.saveRecord(QStringLiteral("shift"), shiftData("Ranna, poprawiona"), first.id()));

    // The first answer confirmed generation 1: the record takes its revision and stays pending for the next batch,
    // which is based on that revision.
    ASSERT_TRUE(waitUntil([&production] {
        // The flight may be null when it is polled, so that is ruled out before its fields are
        // read. Generation 2 tells the second batch from the first.
        return !production.flight().is_null() && production.flight()["changes"][0]["generation"] == 2;
    }));
    const ProductionRecord away = *production.recordById(first.id());
    EXPECT_EQ(away.revision(), 1);
    EXPECT_EQ(away.generation(), 2);
    EXPECT_EQ(away.text("name"), QStringLiteral("Ranna, poprawiona"));
    EXPECT_EQ(production.pending(), QStringList{first.id()});
    EXPECT_EQ(production.flight()["changes"][0]["expected_revision"], 1);
    // The second batch is still held, so the server shows the first version. value(0) gives an
    // empty Snapshot when there is no row, which fails the check instead of reading past the list.
    EXPECT_EQ(serverRecords().value(0).data, shiftData("Ranna"));

    waitForProduction(store);
    EXPECT_EQ(production.pendingCount(), 0);
    ASSERT_EQ(serverRecords().size(), 1);
    // Two accepted batches make two revisions: the first took the record from 0 to 1, the second,
    // expecting 1, took it to 2.
    EXPECT_EQ(serverRecords()[0].revision, 2);
    EXPECT_EQ(serverRecords()[0].data, shiftData("Ranna, poprawiona"));
    EXPECT_EQ(localRecords(store), serverRecords());
}

TEST_F(TestBackendProduction, AConflictKeepsLocalDataResendsTheSameRequestAndDiscardTakesTheTeamsVersion)
{
    // The order of the steps makes the conflict. Both devices open while the record is at revision
    // 1; the owner's save takes the server to 2, and the worker's save, still based on 1, no
    // longer fits. Opening the worker's device after the owner's save would give it revision 2 and
    // no conflict.
    const QString shared = newId();
    insertServerRecord(shared, "shift", shiftData("Ranna"));
    AppStore& owner = openDevice(m_owner, QStringLiteral("owner.json"));
    RecordingProxy proxy(server().baseUrl());
    AppStore& worker = openDevice(m_worker, QStringLiteral("worker.json"), proxy.baseUrl());

    save(owner, "shift", shiftData("Ranna — właściciel"), shared);
    // Drops the requests made while the worker's device opened, so that only the sends of the
    // conflicting change are counted.
    proxy.clear();
    save(worker, "shift", shiftData("Ranna — pracownik"), shared);
    ProductionStore& production = worker.productionWorkspace();
    EXPECT_EQ(production.syncMessage(), ProductionStore::conflictMessage);
    EXPECT_EQ(production.syncMessage(),
              QStringLiteral("Konflikt zmian. Twoje dane lokalne zachowano. Pobierz wersję zespołu albo wyeksportuj "
                             "lokalne dane przed uzgodnieniem zmian."));
    EXPECT_EQ(production.recordById(shared)->text("name"), QStringLiteral("Ranna — pracownik"));
    EXPECT_EQ(production.pending(), QStringList{shared});
    // The refused batch stays in flight. That lets the next pass repeat it with the same request
    // id, which is noted here for the comparison.
    ASSERT_FALSE(production.flight().is_null());
    const Json requestId = production.flight()["request_id"];

    syncProduction(worker);
    EXPECT_EQ(production.syncMessage(), ProductionStore::conflictMessage);
    const QList<ReceivedRequest> sends = proxy.receivedFor("/rest/v1/rpc/save_business_production");
    // One send comes from the pass the save started, the other from syncProduction(). Both must
    // carry the same changes, so the device does not quietly move the change onto the newer
    // revision.
    ASSERT_EQ(sends.size(), 2);
    for (const ReceivedRequest& send : sends) {
        EXPECT_EQ(json::parse(send.body).at("request_id"), requestId);
        EXPECT_EQ(json::parse(send.body).at("changes"), json::parse(sends[0].body).at("changes"));
    }

    runTask(production.discardLocalChanges());
    EXPECT_EQ(production.pendingCount(), 0);
    EXPECT_TRUE(production.flight().is_null());
    EXPECT_FALSE(production.syncMessage().has_value());
    EXPECT_EQ(production.recordById(shared)->text("name"), QStringLiteral("Ranna — właściciel"));
    EXPECT_EQ(localRecords(worker), serverRecords());
    EXPECT_EQ(localRecords(owner), serverRecords());
}

TEST_F(TestBackendProduction, DiscardingLocalChangesWaitsForThePassUnderWay)
{
    AppStore& store = openDevice(m_owner, QStringLiteral("owner.json"));
    ProductionStore& production = store.productionWorkspace();
    const QString shared = newId();
    insertServerRecord(shared, "shift", shiftData("Ranna"));
    // Brings the seeded record to the device first, so the pass started by the save below has just
    // one local change to send.
    syncProduction(store);

    // The save's pass holds its batch at the server a while; the discard is asked for meanwhile.
    server().stallNext(1, 1500, QStringLiteral("/rest/v1/rpc/save_business_production"));
    const ProductionRecord local =
        runTask(production.saveRecord(QStringLiteral("shift"), shiftData("Nocna"), std::nullopt));
    ASSERT_TRUE(waitUntil([&production] { return !production.flight().is_null(); }));
    ASSERT_TRUE(production.isSyncing());
    // The discard has to wait out the batch held for 1500 ms and then make a pass of its own, so
    // it gets a generous limit.
    runTask(production.discardLocalChanges(), std::chrono::seconds(30));

    // The pass under way finished its batch, so the server holds it; the discard came after that pass, and its own
    // pass took the server's records, with nothing left waiting.
    EXPECT_FALSE(production.isSyncing());
    EXPECT_EQ(production.pendingCount(), 0);
    EXPECT_TRUE(production.flight().is_null());
    EXPECT_FALSE(production.syncMessage().has_value());
    ASSERT_EQ(serverRecords().size(), 2);
    EXPECT_EQ(localRecords(store), serverRecords());
    // Revision 1 shows that the record came back from the server. Had the discard cut the pass
    // short, the record would be missing or still at 0.
    EXPECT_EQ(production.recordById(local.id())->revision(), 1);
}

TEST_F(TestBackendProduction, ALostAnswerIsSentAgainAndAppliedOnce)
{
    AppStore& store = openDevice(m_owner, QStringLiteral("owner.json"));
    ProductionStore& production = store.productionWorkspace();
    // The server commits the batch but the answer is lost, so the device has to treat as failed a
    // change that was in fact applied.
    server().dropNextAfterCommit(1, QStringLiteral("/rest/v1/rpc/save_business_production"));
    const ProductionRecord record = save(store, "shift", shiftData("Ranna"));
    EXPECT_EQ(production.syncMessage(), ProductionStore::syncFailedMessage);
    ASSERT_FALSE(production.flight().is_null());
    const Json requestId = production.flight()["request_id"];
    // The batch was written to the file before it left.
    const Json saved = json::parse([&] {
        QFile file(m_folder.filePath(QStringLiteral("owner.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("{}");
    }());
    // With the request id on disk, a device restarted at this point could still repeat the same
    // request rather than make a new one.
    EXPECT_EQ(saved["productionWorkspace"]["flight"]["request_id"], requestId);
    ASSERT_EQ(serverRecords().size(), 1);
    EXPECT_EQ(serverRecords()[0].revision, 1);

    syncProduction(store);
    EXPECT_FALSE(production.syncMessage().has_value());
    EXPECT_EQ(production.pendingCount(), 0);
    EXPECT_EQ(production.recordById(record.id())->revision(), 1);
    EXPECT_EQ(serverRecords()[0].revision, 1) << "applied once";
    // One row for the two sends shows that the server knew the repeated request id and did not
    // count it as a second request.
    EXPECT_EQ(server()
                  .sql(QStringLiteral("select count(*) as n from business_production_requests where company_id = "
                                      "$1::uuid"),
                       {utf8(m_companyId)})[0]
                  .at("n"),
              1);
    EXPECT_EQ(localRecords(store), serverRecords());
}

TEST_F(TestBackendProduction, WithdrawnReadAccessWipesTheDeviceAndAReaderKeepsItsChangesPending)
{
    const QString line = newId();
    insertServerRecord(line, "resource", resourceData("Linia 1"));
    AppStore& worker = openDevice(m_worker, QStringLiteral("worker.json"));
    ProductionStore& production = worker.productionWorkspace();
    ASSERT_EQ(localRecords(worker), serverRecords());

    // Edit taken away: the device still believes it may edit, saves, and keeps the change pending; the pull goes on.
    grantProduction(m_worker, false);
    const QString fromOwner = newId();
    insertServerRecord(fromOwner, "shift", shiftData("Nocna"));
    // The device learns of the lost right only during this pass: the change stays unsent, yet the
    // same pass brings the record inserted on the server just before.
    const ProductionRecord local = save(worker, "shift", shiftData("Ranna"));
    EXPECT_FALSE(production.canEdit());
    EXPECT_TRUE(production.canRead());
    EXPECT_EQ(production.pending(), QStringList{local.id()});
    EXPECT_TRUE(production.recordById(fromOwner).has_value());
    EXPECT_TRUE(production.recordById(local.id()).has_value());
    EXPECT_FALSE(production.syncMessage().has_value());
    // The seeded line and the inserted shift; the worker's own shift never got there.
    EXPECT_EQ(serverRecords().size(), 2);

    // Read taken away: the next pass leaves nothing on the device.
    server().sql(QStringLiteral("delete from business_production_access where user_id = $1::uuid"),
                 {utf8(m_worker.id)});
    syncProduction(worker);
    EXPECT_FALSE(production.canRead());
    EXPECT_TRUE(production.records().isEmpty());
    EXPECT_EQ(production.pendingCount(), 0);
    EXPECT_TRUE(production.recordsOfKind(QStringLiteral("resource")).isEmpty());
    // Memory alone is not enough: the wipe must reach the data file, or the records would be back
    // after a restart. If the file cannot be read, the block is null and the checks below fail.
    const Json block = [&] {
        QFile file(m_folder.filePath(QStringLiteral("worker.json")));
        return file.open(QIODevice::ReadOnly) ? json::parse(file.readAll()) : Json::object();
    }()["productionWorkspace"];
    EXPECT_EQ(block["records"], Json::array());
    EXPECT_EQ(block["readable"], false);
}

TEST_F(TestBackendProduction, MembersSeeAndChangeOnlyWhatTheirRightsAllow)
{
    const QString batch = newId();
    const QString cost = newId();
    const QString line = newId();
    insertServerRecord(batch, "batch", Json{{"quantity", 1}});
    insertServerRecord(cost, "cost", costData(batch));
    insertServerRecord(line, "resource", resourceData("Linia 1"));
    // The older event sets the counter to 1 and the newer one to 120.0, so a reading picked
    // wrongly shows at once. The newer one also names runtime_hours before counter, against
    // alphabetical order, to make a change of key order visible.
    server().sql(QStringLiteral("insert into business_line_events (company_id, line_id, observed_at, source, status, "
                                "readings) values ($1::uuid, $2::uuid, now() - interval '1 hour', 'import', "
                                "'stopped', '{\"counter\": 1}'), ($1::uuid, $2::uuid, now(), 'gateway', 'running', "
                                "'{\"runtime_hours\": 251, \"counter\": 120.0}')"),
                 {utf8(m_companyId), utf8(line)});

    // The owner sees the cost; the worker, without prices, reads no cost row at all.
    AppStore& owner = openDevice(m_owner, QStringLiteral("owner.json"));
    EXPECT_TRUE(owner.productionWorkspace().recordById(cost).has_value());
    AppStore& worker = openDevice(m_worker, QStringLiteral("worker.json"));
    EXPECT_EQ(worker.productionWorkspace().records().size(), 2);
    EXPECT_FALSE(worker.productionWorkspace().recordById(cost).has_value());
    // Asks the table directly through the worker's session, past the production store, so an empty
    // answer shows that the server itself holds the rows back.
    const Json costRows = runTask(worker.backend()
                                      .from(QStringLiteral("business_production_records"))
                                      .select()
                                      .eq(QStringLiteral("kind"), QStringLiteral("cost"))
                                      .execute());
    EXPECT_EQ(costRows, Json::array());
    // The latest reading of each line, its readings in the order they came.
    const std::optional<Json> reading = worker.productionWorkspace().lineReadingFor(line);
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ((*reading)["status"], "running");
    // The text is compared so that the key order counts and 120.0 may not turn into 120.
    EXPECT_EQ((*reading)["readings"].dump(), R"({"runtime_hours":251,"counter":120.0})");

    // The worker's own rights, and refusals of what lies beyond them.
    EXPECT_EQ(runTask(worker.backend().rpc(QStringLiteral("business_production_access"),
                                           Json{{"target_company", utf8(m_companyId)}})),
              (Json{{"read", true}, {"edit", true}}));
    EXPECT_EQ(rpcRefusal(worker, "save_business_production",
                         batchParams(Json::array({changeOf(newId(), "cost", costData(batch))}))),
              QStringLiteral("production_costs_denied"));
    EXPECT_EQ(rpcRefusal(worker, "save_business_production",
                         batchParams(Json::array({changeOf(newId(), "resource", resourceData("Piec"))}))),
              QStringLiteral("production_owner_only"));

    const Person reader = createPerson(QStringLiteral("reader"));
    // The reader has the same role and order rights as the worker and differs only in the
    // production grant, so the refusal below comes from that grant.
    addMember(m_companyId, reader, QStringLiteral("worker"), Json{{"can_edit_orders", true}});
    grantProduction(reader, false);
    AppStore& readerDevice = openDevice(reader, QStringLiteral("reader.json"));
    EXPECT_TRUE(readerDevice.productionWorkspace().canRead());
    EXPECT_FALSE(readerDevice.productionWorkspace().canEdit());
    EXPECT_EQ(rpcRefusal(readerDevice, "save_business_production",
                         batchParams(Json::array({changeOf(newId(), "shift", shiftData("Ranna"))}))),
              QStringLiteral("production_access_denied"));

    const Person stranger = createPerson(QStringLiteral("stranger"));
    // The stranger is an owner too, but of another company, which shows that rights in one company
    // give none in the other.
    createCompany(stranger, QStringLiteral("Inna lakiernia"));
    AppStore& strangerDevice = openDevice(stranger, QStringLiteral("stranger.json"));
    for (const char* rpc : {"business_production_access", "business_line_latest"}) {
        EXPECT_NE(rpcRefusal(strangerDevice, rpc, Json{{"target_company", utf8(m_companyId)}}),
                  QStringLiteral("(przyjęto)"))
            << rpc;
    }
    // The change names an existing record with its correct revision 1, so a conflict cannot be
    // what stops it; the refusal comes from the missing rights.
    EXPECT_EQ(rpcRefusal(strangerDevice, "save_business_production",
                         batchParams(Json::array({changeOf(batch, "batch", Json::object(), 1)}))),
              QStringLiteral("production_access_denied"));
    const Json foreignRows = runTask(strangerDevice.backend()
                                         .from(QStringLiteral("business_production_records"))
                                         .select()
                                         .eq(QStringLiteral("company_id"), m_companyId)
                                         .execute());
    // The read does not fail for a stranger: the rows are left out and the answer is an empty
    // list.
    EXPECT_EQ(foreignRows, Json::array());
    // Nobody writes the table past the batch function, the owner included.
    EXPECT_THROW(runTask(owner.backend()
                             .from(QStringLiteral("business_production_records"))
                             .insert(Json{{"company_id", utf8(m_companyId)},
                                          {"id", utf8(newId())},
                                          {"kind", "shift"},
                                          {"data", Json::object()}})
                             .execute()),
                 BackendError);
    // Still the three rows inserted at the start, so none of the refused writes left anything
    // behind.
    EXPECT_EQ(serverRecords().size(), 3);
}

} // namespace
} // namespace tinctoria::test
