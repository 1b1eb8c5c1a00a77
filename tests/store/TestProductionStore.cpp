// The production store on its own: its block of the data file, the account it belongs to, the rights of each
// member, local saves and the plan queries. Synchronisation runs against the local backend
// (TestBackendProduction.cpp), except for answers the real server never gives, which a scripted server plays here.

#include "support/LocalZone.h"
#include "support/ProductionStoreFixture.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"

#include "backend/BackendClient.h"

#include <QSignalSpy>

namespace tinctoria::test {
namespace {

const QString c1 = QStringLiteral("c1");

Json shiftData(const char* name = "Ranna")
{
    return Json{{"day", "2026-05-04T06:00:00.000"}, {"name", name}, {"author", "Ola"}};
}

// The start is passed as text, not as a time, so that a caller can give a local time, a UTC time
// ending in Z or an empty string.
Json batchData(const char* resource, const char* start, double minutes, const char* status = "planned")
{
    return Json{{"orderId", "o1"},       {"resourceId", resource},    {"quantity", 1},
                {"plannedStart", start}, {"plannedMinutes", minutes}, {"status", status}};
}

// Keeps the order of the records, so comparing the result with a list checks the sequence as well
// as the membership.
QStringList ids(const QList<ProductionRecord>& records)
{
    QStringList out;
    for (const ProductionRecord& record : records)
        out.append(record.id());
    return out;
}

// Gives each test a fresh account and a store built on it. The store keeps following m_account
// after it is built: tests change the user, the company or the owner flag there and the next call
// to the store sees the change.
class TestProductionStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_account.orders = {productionOrder(QStringLiteral("o1"), 10)};
        m_store = makeProductionStore(m_account);
    }

    // Without an id the store creates a new record; with one it saves over the record that has it.
    // An error thrown by the save comes out of runTask, which failureOf relies on.
    ProductionRecord save(const char* kind, Json data, std::optional<QString> id = std::nullopt)
    {
        return runTask(m_store->saveRecord(QString::fromLatin1(kind), std::move(data), std::move(id)));
    }

    // Turns the outcome of a save into text that can be compared. A save that succeeds gives
    // "(zapisano)", so a test that expected a refusal fails with a readable value. Exceptions
    // other than AppError are not caught here.
    QString failureOf(const char* kind, Json data, std::optional<QString> id = std::nullopt)
    {
        try {
            save(kind, std::move(data), std::move(id));
        } catch (const AppError& error) {
            return error.message();
        }
        return QStringLiteral("(zapisano)");
    }

    // Declared before the store so that it is destroyed after it: members go in reverse order, and
    // the store uses the account while it lives.
    ProductionAccount m_account;
    std::unique_ptr<ProductionStore> m_store;
};

TEST_F(TestProductionStore, RestoresTheBlockAndWritesItBackUnchanged)
{
    // The block mixes sound parts with ones that need tidying: r1 appears twice, r2 is pending
    // twice and has no revision or generation, and readable is a string instead of a boolean.
    const Json block = Json::parse(R"({
        "company":"c1","user":"u1",
        "records":[{"id":"r1","kind":"shift","data":{"name":"Ranna","n":4.0},"revision":3.9,"generation":2},
                   {"id":"r2","kind":"resource","data":{"name":"Linia"}},
                   {"id":"r1","kind":"shift","data":{"name":"Nocna"},"revision":3,"generation":2}],
        "pending":["r2","r1","r2"],
        "flight":{"request_id":"q1","changes":[{"id":"r2"}]},
        "readable":"true","editable":true})");
    // Only the wrongly typed readable is reported. Duplicates and absent counters are tidied
    // without a message.
    EXPECT_EQ(m_store->restoreFromJson(block), QStringList{QStringLiteral("readable: oczekiwano wartości logicznej")});

    // r1 keeps the place of its first element although its content comes from the last one.
    ASSERT_EQ(ids(m_store->records()), (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));
    EXPECT_EQ(m_store->records()[0].text("name"), QStringLiteral("Nocna")) << "a later element replaces an earlier";
    EXPECT_EQ(m_store->records()[0].revision(), 3);
    EXPECT_EQ(m_store->records()[1].revision(), 0);
    EXPECT_EQ(m_store->records()[1].generation(), 0);
    // For a repeated pending id the first place counts: r2, r1, r2 becomes r2, r1.
    EXPECT_EQ(m_store->pending(), (QStringList{QStringLiteral("r2"), QStringLiteral("r1")}));
    EXPECT_EQ(m_store->flight()["request_id"], "q1");
    EXPECT_FALSE(m_store->readable()) << "only the boolean true reads as true";
    EXPECT_TRUE(m_store->editable());
    EXPECT_EQ(m_store->company(), c1);

    // Starts from the input and replaces only the tidied parts, so the company, user, flight and
    // editable flag must come back exactly as they were read.
    Json expected = block;
    expected["records"] = Json::array(
        {Json::parse(R"({"id":"r1","kind":"shift","data":{"name":"Nocna"},"revision":3,"generation":2})"),
         Json::parse(R"({"id":"r2","kind":"resource","data":{"name":"Linia"},"revision":0,"generation":0})")});
    expected["pending"] = Json::array({"r2", "r1"});
    expected["readable"] = false;
    EXPECT_EQ(m_store->toJson(), expected);
    EXPECT_EQ(ProductionBlock(m_store->block()).toJson(), expected) << "a copy is the same snapshot";
}

TEST_F(TestProductionStore, DamagedPartsOfTheBlockAreLeftOutAndNamed)
{
    // One damaged block and what should survive it: the messages in order, the numbers of records
    // and pending ids, and whether a flight is kept.
    struct Row {
        const char* name;
        Json block;
        QStringList problems;
        int records;
        int pending;
        bool flight;
    };
    // Damage spreads only to what depends on it. In RecordWithoutData r1 is dropped for lacking
    // data, and its pending entry then points at nothing and is dropped too, with a message of its
    // own; r2 stays both as a record and as pending. A null flight is the normal state and gives
    // no message.
    const Row rows[] = {
        {"FlightNullOrMissing", Json{{"flight", nullptr}}, {}, 0, 0, false},
        {"RecordWithoutData",
         Json{{"records", Json::array({Json{{"id", "r1"}, {"kind", "shift"}},
                                       productionRecordJson("r2", "shift", Json::object())})},
              {"pending", Json::array({"r1", "r2"})}},
         {QStringLiteral("records[0]: Pole data: oczekiwano obiektu"), QStringLiteral("pending[0]: brak zapisu r1")},
         1,
         1,
         false},
        {"FlightNotAnObject", Json{{"flight", "x"}}, {QStringLiteral("flight: oczekiwano obiektu")}, 0, 0, false},
        {"FlightThatCannotBeSent",
         Json{{"flight", Json{{"changes", Json::array({Json{{"id", "r1"}}})}}}},
         {QStringLiteral("flight: nie można wysłać")},
         0,
         0,
         false},
        {"CompanyNotAText", Json{{"company", 5}}, {QStringLiteral("company: oczekiwano tekstu")}, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new store for each row, so that nothing restored by an earlier row can hide a part
        // that was left out.
        auto store = makeProductionStore(m_account);
        EXPECT_EQ(store->restoreFromJson(row.block), row.problems);
        EXPECT_EQ(store->records().size(), row.records);
        EXPECT_EQ(store->pendingCount(), row.pending);
        EXPECT_EQ(!store->flight().is_null(), row.flight);
    }
}

TEST_F(TestProductionStore, RightsOfEachMember)
{
    // The cost k1 belongs to the batch b1, so one block can show both the general right to read
    // and the narrower right to see costs.
    m_store->restoreFromJson(
        productionBlockJson(Json::array({productionRecordJson("b1", "batch", Json::object()),
                                         productionRecordJson("k1", "cost", {{"batchId", "b1"}})})));
    struct Row {
        const char* name;
        bool owner;
        bool readable;
        bool editable;
        bool prices;
        bool reads;
        bool edits;
        bool seesCosts;
    };
    // An owner has all three rights whatever the flags say. For other members editing needs
    // readable as well as editable, and costs need readable together with the right to view
    // prices. The edit flag without the read flag therefore gives nothing.
    const Row rows[] = {
        {"Owner", true, false, false, false, true, true, true},
        {"ReaderAndEditorWithPrices", false, true, true, true, true, true, true},
        {"ReaderAndEditorWithoutPrices", false, true, true, false, true, true, false},
        {"ReaderOnly", false, true, false, true, true, false, true},
        {"EditFlagWithoutRead", false, false, true, true, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_account.owner = row.owner;
        m_account.viewPrices = row.prices;
        // The block must contain every record even when the current member may not see it. The row
        // without prices hides k1, yet the next row reads it again from a block written under
        // those rights. If toJson filtered by rights, a restart would lose data.
        Json block = m_store->toJson();
        block["readable"] = row.readable;
        block["editable"] = row.editable;
        m_store->restoreFromJson(block);
        EXPECT_EQ(m_store->canRead(), row.reads);
        EXPECT_EQ(m_store->canEdit(), row.edits);
        EXPECT_EQ(m_store->canSeeCosts(), row.seesCosts);
        EXPECT_EQ(m_store->recordsOfKind(QStringLiteral("cost")).size(), row.seesCosts ? 1 : 0);
        // A lookup by id obeys the same rights as the lists, so knowing the id of a cost does not
        // reveal it.
        EXPECT_EQ(m_store->recordById(QStringLiteral("k1")).has_value(), row.seesCosts);
        EXPECT_EQ(m_store->recordById(QStringLiteral("b1")).has_value(), row.reads);
        EXPECT_EQ(m_store->recordsOfKind(QStringLiteral("batch")).size(), row.reads ? 1 : 0);
    }
    EXPECT_FALSE(m_store->recordById(QStringLiteral("missing")).has_value());
}

TEST_F(TestProductionStore, SavesStoreTheNextGenerationAndKeepThePendingPlace)
{
    QSignalSpy changed(m_store.get(), &ProductionStore::changed);
    // The generation counts local saves and the revision stays 0, since nothing has been
    // synchronised here.
    const ProductionRecord first = save("shift", shiftData());
    EXPECT_EQ(first.generation(), 1);
    EXPECT_EQ(first.revision(), 0);
    // No id was passed, so the store made one; 36 characters is the length of a UUID with hyphens
    // and without braces.
    EXPECT_EQ(first.id().size(), 36);
    const ProductionRecord other = save("shift", shiftData("Nocna"));
    const ProductionRecord second = save("shift", shiftData("Popołudniowa"), first.id());
    EXPECT_EQ(second.generation(), 2);
    EXPECT_EQ(second.revision(), 0);
    // Saving the first record again raises its generation to 2 but does not move it behind the
    // other one in the queue.
    EXPECT_EQ(m_store->pending(), (QStringList{first.id(), other.id()}));
    EXPECT_EQ(m_store->recordById(first.id())->text("name"), QStringLiteral("Popołudniowa"));
    EXPECT_EQ(m_account.saves, 3);
    // The signal may arrive through the event loop, so events are run before counting. The lower
    // bound allows several saves to share one signal.
    processPendingEvents();
    EXPECT_GE(changed.size(), 1);

    // The change as it is prepared for sending. Its keys are collected in iteration order, so the
    // check covers their order as well as their names.
    const Json change = m_store->pendingWrite(first.id());
    std::vector<std::string> keys;
    for (auto it = change.begin(); it != change.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "kind", "data", "revision", "generation", "expected_revision"}));
    EXPECT_EQ(change["generation"], 2);
    EXPECT_EQ(change["expected_revision"], 0);
    EXPECT_THROW(m_store->pendingWrite(QStringLiteral("missing")), StateError);

    // Another kind under the same id changes nothing.
    const QByteArray before = json::dump(m_store->toJson());
    // Complete data for a station, so that only the changed kind can be the reason for the
    // refusal.
    const Json station{{"name", "Linia"},
                       {"capacityMinutes", 480},
                       {"currentHours", 0},
                       {"serviceEveryHours", 0},
                       {"lastServiceHours", 0}};
    EXPECT_EQ(failureOf("resource", station, first.id()), QStringLiteral("Rodzaj zapisu nie może się zmienić."));
    // One minute more than a day holds (24 * 60 = 1440). There is no id, so accepting it would
    // have added a record.
    EXPECT_EQ(failureOf("resource", Json{{"name", "Linia"}, {"capacityMinutes", 1441}}),
              QStringLiteral("Doba ma najwyżej 1440 minut."));
    // A refused save must leave no trace: records, generations and the pending list are all part
    // of this dump.
    EXPECT_EQ(json::dump(m_store->toJson()), before);
}

TEST_F(TestProductionStore, AFailedFileSaveFailsTheCallButKeepsTheRecordPending)
{
    // The record reaches memory and the pending list even though writing the file fails. The
    // caller hears of the error, but what the user entered is not thrown away.
    m_account.failSave = true;
    EXPECT_EQ(failureOf("shift", shiftData()), QStringLiteral("Nie można zapisać pliku danych."));
    ASSERT_EQ(m_store->records().size(), 1);
    EXPECT_EQ(m_store->pending(), QStringList{m_store->records()[0].id()});
}

TEST_F(TestProductionStore, AnotherAccountsSaveEmptiesTheStoreButAMomentWithoutOneDoesNot)
{
    // The block belongs to company cA and user u1 and holds one unsent change, the one that must
    // not be lost or carried over to another account.
    const Json block = productionBlockJson(Json::array({productionRecordJson("r1", "shift", shiftData(), 2, 1)}),
                                           Json::array({"r1"}), "cA", "u1");

    // Start-up and sign-in: no company yet, then no user yet. The restored change waits for its account.
    m_store->restoreFromJson(block);
    // Each pair leaves out one half of the account. An incomplete account is not a different
    // account, so saving is refused, while sync and resetIfAccountChanged leave r1 pending.
    for (const auto& [company, user] :
         {std::pair<std::optional<QString>, std::optional<QString>>{std::nullopt, QStringLiteral("u1")},
          {QStringLiteral("cA"), std::nullopt}}) {
        m_account.company = company;
        m_account.user = user;
        EXPECT_EQ(failureOf("shift", shiftData()), QStringLiteral("Brak dostępu do edycji Centrum produkcji."));
        runTask(m_store->sync());
        m_store->resetIfAccountChanged();
        EXPECT_EQ(m_store->pending(), QStringList{QStringLiteral("r1")});
    }
    m_account.company = QStringLiteral("cA");
    m_account.user = QStringLiteral("u1");
    save("shift", shiftData("Nocna"));
    // r1 from the block plus the record just saved.
    EXPECT_EQ(m_store->pendingCount(), 2) << "the same account keeps what it restored";

    // Company B: the first save wipes company A's changes before storing its own.
    m_account.company = QStringLiteral("cB");
    // No explicit reset comes before this save: saveRecord itself has to notice that the company
    // differs from the one the block belongs to. Otherwise r1 would stay pending under company cB.
    const ProductionRecord inB = save("shift", shiftData());
    EXPECT_EQ(m_store->pending(), QStringList{inB.id()});
    EXPECT_EQ(m_store->records().size(), 1);
    EXPECT_EQ(m_store->company(), QStringLiteral("cB"));
    // The read flag belonged to the old company's block and is dropped with it.
    EXPECT_FALSE(m_store->readable());
}

TEST_F(TestProductionStore, IsCurrentFollowsTheAccountAndDispose)
{
    EXPECT_TRUE(m_store->isCurrent(c1, QStringLiteral("u1")));
    m_account.user = QStringLiteral("u2");
    EXPECT_FALSE(m_store->isCurrent(c1, QStringLiteral("u1")));
    // The user is put back first, so the last check can fail only because of dispose. After that
    // the store is current for no account, even a matching one.
    m_account.user = QStringLiteral("u1");
    m_store->dispose();
    EXPECT_FALSE(m_store->isCurrent(c1, QStringLiteral("u1")));
}

TEST_F(TestProductionStore, SignOutClearsEverything)
{
    m_store->restoreFromJson(
        productionBlockJson(Json::array({productionRecordJson("r1", "shift", Json::object())}), Json::array({"r1"})));
    QSignalSpy changed(m_store.get(), &ProductionStore::changed);
    // Clearing several parts at once is announced by a single signal, counted after the events
    // have run.
    m_store->clear();
    processPendingEvents();
    EXPECT_EQ(changed.size(), 1);
    // The block keeps all its keys when empty: no account and no flight are null, the lists are
    // empty arrays and both flags are false.
    EXPECT_EQ(m_store->toJson(), (Json{{"company", nullptr},
                                       {"user", nullptr},
                                       {"records", Json::array()},
                                       {"pending", Json::array()},
                                       {"flight", nullptr},
                                       {"readable", false},
                                       {"editable", false}}));
}

TEST_F(TestProductionStore, PlannedMinutesAndBatchesOfADayInLocalTime)
{
    // Fixes the local time zone while the test runs; without it the day of a batch would depend on
    // the machine.
    LocalZone zone;
    m_store->restoreFromJson(productionBlockJson(Json::array(
        {productionRecordJson("line", "resource", {{"name", "Linia"}}),
         productionRecordJson("a", "batch", batchData("line", "2026-05-04T08:00:00.000", 300)),
         productionRecordJson("b", "batch", batchData("line", "2026-05-04T13:00:00.000", 240)),
         productionRecordJson("cancelled", "batch", batchData("line", "2026-05-04T09:00:00.000", 100, "cancelled")),
         productionRecordJson("other-station", "batch", batchData("oven", "2026-05-04T09:00:00.000", 50)),
         // 22:30 UTC on the 3rd is already the 4th in Warsaw.
         productionRecordJson("late", "batch", batchData("line", "2026-05-03T22:30:00.000Z", 30.5)),
         productionRecordJson("next-day", "batch", batchData("line", "2026-05-05T00:00:00.000", 60)),
         productionRecordJson("unparsed", "batch", batchData("line", "", 60))})));
    const QDate day(2026, 5, 4);
    // The sum is 570.5 minutes. The late batch counts because 22:30 UTC is 00:30 on the 4th in
    // summer time. The cancelled batch, the one on the other station, the one starting at midnight
    // on the 5th and the one with no readable start are left out.
    EXPECT_EQ(m_store->plannedMinutes(QStringLiteral("line"), day), 300 + 240 + 30.5);
    // Unlike the sum, the list includes cancelled batches and every station. It follows the order
    // of the records, not the start times: late begins first that day but comes last.
    EXPECT_EQ(ids(m_store->batchesOfDay(day)),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("cancelled"),
                           QStringLiteral("other-station"), QStringLiteral("late")}));
    // Without ownership the right to read comes from the block's readable flag, which is still set
    // at this point.
    m_account.owner = false;
    EXPECT_EQ(m_store->plannedMinutes(QStringLiteral("line"), day), 300 + 240 + 30.5) << "the block is readable";
    Json block = m_store->toJson();
    block["readable"] = false;
    m_store->restoreFromJson(block);
    // Without the right to read, the queries give zero and an empty list instead of an error.
    EXPECT_EQ(m_store->plannedMinutes(QStringLiteral("line"), day), 0.0);
    EXPECT_TRUE(m_store->batchesOfDay(day).isEmpty());
}

TEST_F(TestProductionStore, AnAnswerConfirmingNothingIsSentOncePerPassAndSaysTheChangesWait)
{
    // A server that takes every batch and confirms none of its changes.
    ScriptedHttpServer server;
    QList<QStringList> batches;
    // Requests are told apart by the start of their path. The access call grants both rights; a
    // save only notes the ids it carried and then falls through to the shared reply, an empty
    // array. That same reply serves the other requests, so the pull brings no records either.
    server.responder = [&batches](const ReceivedRequest& request) {
        if (request.target.startsWith("/rest/v1/rpc/business_production_access"))
            return ScriptedReply{200, R"({"read":true,"edit":true})"};
        if (request.target.startsWith("/rest/v1/rpc/save_business_production")) {
            QStringList ids;
            const Json body = json::parse(request.body);
            for (const Json& change : body.at("changes"))
                ids.append(json::qstr(change.at("id").get<std::string>()));
            batches.append(ids);
        }
        return ScriptedReply{200, "[]"};
    };
    // Declared before the store that uses it, so it is destroyed after it. The store is built only
    // once the account has this backend.
    BackendClient client(BackendSettings{server.baseUrl(), QStringLiteral("test-key")});
    m_account.backend = &client;
    const std::unique_ptr<ProductionStore> store = makeProductionStore(m_account);
    QStringList waiting;
    Json records = Json::array();
    Json pending = Json::array();
    // Sixty changes need more than one request. The ids are padded to two digits, r00 to r59, and
    // all of them are pending at generation 1.
    for (int i = 0; i < 60; ++i) {
        const QString id = QStringLiteral("r%1").arg(i, 2, 10, QLatin1Char('0'));
        waiting.append(id);
        pending.push_back(json::utf8(id));
        records.push_back(productionRecordJson(id, "shift", shiftData(), 0, 1));
    }
    store->restoreFromJson(productionBlockJson(records, pending));

    // The first pass shows that unconfirmed changes are not sent again until the queue empties,
    // which would never end here. The second shows that they were kept and are offered again.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        runTask(store->sync(), std::chrono::seconds(30));
        // Each change went once in this pass, the first 50 and then the other 10, and waits for the next.
        ASSERT_EQ(batches.size(), 2 * pass);
        // Each pass adds two batches: pass 1 fills indexes 0 and 1, pass 2 fills 2 and 3. The
        // changes go in pending order.
        EXPECT_EQ(batches[2 * pass - 2], waiting.mid(0, 50));
        EXPECT_EQ(batches[2 * pass - 1], waiting.mid(50));
        EXPECT_EQ(store->pending(), waiting);
        // The flight is closed although its changes were not confirmed, so the next pass begins
        // with a new batch from the pending list.
        EXPECT_TRUE(store->flight().is_null());
        EXPECT_EQ(store->syncMessage(), ProductionStore::syncFailedMessage);
        EXPECT_EQ(store->records().size(), 60) << "pending records win over the empty pull";
    }
}

} // namespace
} // namespace tinctoria::test
