// The replay of queued changes against the local backend: what each type sends, what the store takes from the
// answers, how a refused entry blocks the ones behind it, and that a lost answer never creates an order twice.

#include "support/TwoSidedStoreTest.h"

#include "base/ActionErrorMessage.h"
#include "base/Clock.h"
#include "base/Errors.h"

#include <QDate>

namespace tinctoria::test {
namespace {

// Replays queued changes from an AppStore against the local backend and compares the two sides
// afterwards. A test puts orders on the server, in the store's data file, or both, queues entries
// by type and payload, signs in and drains the queue with flushPendingOperations. It then checks
// three places: the queue in memory and on disk, the server's rows, and the store's own records.
// The data file has to be seeded before entries are queued, and queueUnsent works only before
// signIn. Faults armed on the backend stand for lost, late or refused answers, and each is tied to
// one request path.
class TestAppStoreReplay : public TwoSidedStoreTest {
protected:
    // An order on the server and the same order in the store's data file.
    QString seedOrder(Json& extra, const QString& number)
    {
        // The server row and the local order share this id and number, the two values that
        // serverOrders and storeOrders compare. The row has to exist before a replayed entry can
        // refer to it.
        const QString id = generateUuid();
        LocalBackend::instance().sql(
            QStringLiteral("insert into public.orders (id, company_id, order_number) values ($1::uuid, $2::uuid, $3)"),
            {id.toStdString(), m_companyId.toStdString(), number.toStdString()});
        addLocalOrder(extra, id, number);
        return id;
    }

    // Adds the order only to the Json that seedDataFile later writes, so it has to run before that
    // call. Used alone, without seedOrder, it sets up an order that exists on the device and still
    // has to reach the server.
    static void addLocalOrder(Json& extra, const QString& id, const QString& number)
    {
        Order order;
        order.id = id;
        order.number = number;
        order.walkInName = QStringLiteral("Jan");
        order.receivedAt = Clock::nowUtc();
        // Several orders may be added to the same Json, so the array is created once and then
        // extended. Resetting it here would drop the orders seeded earlier.
        if (!extra.contains("orders"))
            extra["orders"] = Json::array();
        extra["orders"].push_back(order.toJson());
    }

    // Queues an entry without sending it: the store has no session yet.
    static void queueUnsent(AppStore& store, const QString& type, Json payload)
    {
        // An ASSERT in a helper leaves only the helper, which must return void for it to compile.
        // The calling test goes on after a failure here, so its later checks may fail as a
        // consequence.
        ASSERT_FALSE(store.hasSession());
        const qsizetype queuedBefore = store.data().pendingOperations.size();
        EXPECT_FALSE(runTask(store.queueOperation(type, std::move(payload))));
        // Kept, not tried: a send without a session would have been refused and taken off the queue.
        EXPECT_EQ(store.data().pendingOperations.size(), queuedBefore + 1);
    }

    // Shorthand for statements run directly on the backend, beside the store, so that what a test
    // reads back does not depend on the store's own view. Parameters are positional: the first
    // array element is $1.
    Json sql(const QString& statement, Json params = Json::array())
    {
        return LocalBackend::instance().sql(statement, params);
    }

    // Tests that expect a particular number after renumbering build both the clashing and the
    // expected number from this year, because the replacement is looked for under the same
    // "ZL/<year>/" prefix.
    static QString year() { return QString::number(QDate::currentDate().year()); }

    // Builds a complete create_order payload with one item. The caller supplies the ids, so
    // sending the payload again repeats the same order and item ids, and the server can tell a
    // repeat from a new order.
    Json orderRequest(const QString& orderId, const QString& number, const QString& itemId) const
    {
        Json order = Json::object();
        order["id"] = json::utf8(orderId);
        order["company_id"] = json::utf8(m_companyId);
        order["customer_id"] = nullptr;
        order["walk_in_name"] = "Jan";
        order["walk_in_phone"] = "";
        order["order_number"] = json::utf8(number);
        order["status"] = "accepted";
        order["received_at"] = json::utf8(Clock::nowUtc().toUtc().toIso());
        Json item = Json::object();
        item["id"] = json::utf8(itemId);
        item["company_id"] = json::utf8(m_companyId);
        item["order_id"] = json::utf8(orderId);
        item["name"] = "Brama";
        item["quantity"] = 2;
        item["area_m2"] = 3.5;
        item["ral_color"] = "9005";
        item["shape"] = "manual";
        item["finish"] = "mat";
        item["material"] = "stal";
        Json payload = Json::object();
        // With this flag and the powder fields the entry goes out through create_order_intake, the
        // path where the lost-answer tests arm their faults. The restored-order tests pass on only
        // "order" and "items", and their entry goes through save_company_record instead.
        payload["atomic"] = true;
        payload["order"] = order;
        payload["items"] = Json::array({item});
        // No powder is chosen, so both ids are null and both amounts zero. The tests then depend
        // on the order and its item alone, not on any powder in stock.
        payload["topcoat_id"] = nullptr;
        payload["topcoat_kg"] = 0;
        payload["primer_id"] = nullptr;
        payload["primer_kg"] = 0;
        return payload;
    }

    // The store's orders and the server's orders of the workshop as (id, number), by number.
    QList<std::pair<QString, QString>> serverOrders()
    {
        QList<std::pair<QString, QString>> out;
        for (const Json& row : sql(QStringLiteral("select id::text, order_number from public.orders "
                                                  "where company_id = $1::uuid order by order_number"),
                                   {m_companyId.toStdString()}))
            out.append({text(row.at("id")), text(row.at("order_number"))});
        return out;
    }

    // Sorts by number because the server's list comes ordered by number, while the store's list
    // has an order of its own. Without the sort, equal contents could compare as different. The
    // numbers within a test have the same length and zero padding, so text order matches numeric
    // order.
    static QList<std::pair<QString, QString>> storeOrders(const AppStore& store)
    {
        QList<std::pair<QString, QString>> out;
        for (const Order& order : store.data().orders)
            out.append({order.id, order.number});
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return out;
    }
};

// ---- refused replays keep their place ---------------------------------------------------------------------------

struct BlockingCase {
    // Becomes the last part of the test's name, so it has to be unique within the suite and made
    // of characters GoogleTest accepts there.
    const char* name;
    // Builds the entry that the server (or the store itself) refuses.
    std::function<std::pair<QString, Json>(TestAppStoreReplay&, Json& extra)> entry;
    // The full text the user would see, as actionErrorMessage gives it. Comparing the text shows
    // that the entry was refused for the intended reason and not because of some other failure.
    const char* expectedText;
};

// GoogleTest finds this overload by the parameter's type, so it has to stay in the same namespace
// as the struct. Without it a failure would print the struct as raw bytes.
void PrintTo(const BlockingCase& row, std::ostream* os) { *os << row.name; }

// Opens up protected parts of the fixture to the lambdas in the case table, which are not members.
// The lambdas take the base type because BlockingCase is declared before this class; they cast
// back to it, which holds because the one caller passes a TestAppStoreReplayBlocked.
class TestAppStoreReplayBlocked : public TestAppStoreReplay, public ::testing::WithParamInterface<BlockingCase> {
public:
    QString addServerOrder(Json& extra, const QString& number) { return seedOrder(extra, number); }
    QString company() const { return m_companyId; }
    QString owner() const { return m_ownerId; }
    // The invoice refers to the order by id, so the order is inserted first. That link is what
    // makes the server refuse the later delete; an order without an invoice is deleted normally in
    // EveryTypeReachesTheBackendInOneDrain.
    QString invoicedOrder(Json& extra)
    {
        const QString id = seedOrder(extra, QStringLiteral("ZL/2026/0100"));
        sql(QStringLiteral("insert into public.sales_invoices (id, company_id, order_id, payload) "
                           "values (gen_random_uuid(), $1::uuid, $2::uuid, '{}')"),
            {m_companyId.toStdString(), id.toStdString()});
        return id;
    }
};

// Queues a refused entry and then a valid customer behind it, and drains twice. The customer must
// not overtake the refused entry, since a later change may build on an earlier one.
TEST_P(TestAppStoreReplayBlocked, RefusedEntryStaysAtTheFrontAndLaterOnesWait)
{
    const BlockingCase& row = GetParam();
    Json extra = Json::object();
    // Runs before the data file is written, because building the entry may add orders to extra and
    // rows to the server. After seedDataFile those additions would no longer reach the store.
    const auto [type, payload] = row.entry(*this, extra);
    auto store = makeStore();
    seedDataFile(*store, extra);
    queueUnsent(*store, type, payload);
    const Customer later = customer(QStringLiteral("Czeka"));
    EXPECT_FALSE(runTask(queueCustomer(*store, later)));
    const QStringList queued = pendingIds(*store);
    ASSERT_EQ(queued.size(), 2);
    signIn(*store);

    // Every drain tries the refused entry first and stops there.
    for (int pass = 0; pass < 2; ++pass) {
        // The exception is kept as a pointer because actionErrorMessage turns that into the user's
        // text. A drain that ends without throwing leaves it null, and the ASSERT below stops the
        // test there.
        std::exception_ptr failure;
        try {
            runTask(store->flushPendingOperations());
        } catch (...) {
            failure = std::current_exception();
        }
        ASSERT_TRUE(failure) << "pass " << pass;
        EXPECT_EQ(actionErrorMessage(failure), QString::fromUtf8(row.expectedText));
        // Compares the ids in order, not just their number, so a drain that moved the refused
        // entry behind the customer would fail. The saved queue is compared too, because a restart
        // would continue from the file.
        EXPECT_EQ(pendingIds(*store), queued);
        EXPECT_EQ(savedPendingIds(), queued);
    }
    EXPECT_TRUE(serverCustomers().isEmpty());
    // Both lists are empty here: the customer waiting in the queue does not show up among the
    // store's customers before the server has taken it.
    EXPECT_EQ(storeCustomers(*store), serverCustomers());
}

// Each row makes one thing wrong and keeps the rest valid where it can, so the expected text
// points to a single cause.
INSTANTIATE_TEST_SUITE_P(
    Refusals, TestAppStoreReplayBlocked,
    ::testing::Values(
        BlockingCase{"UnknownType",
                     [](TestAppStoreReplay&, Json&) {
                         // The payload is empty because the type alone decides: no handler exists
                         // for it, and its name is repeated in the message.
                         return std::pair<QString, Json>(QStringLiteral("record_nothing"), Json::object());
                     },
                     "Nieznana operacja offline: record_nothing"},
        BlockingCase{"InvoicedOrderDelete",
                     [](TestAppStoreReplay& self, Json& extra) {
                         auto& fixture = static_cast<TestAppStoreReplayBlocked&>(self);
                         const QString id = fixture.invoicedOrder(extra);
                         return std::pair<QString, Json>(QStringLiteral("delete"),
                                                         {{"table", "orders"}, {"id", id.toStdString()}});
                     },
                     "Zlecenie ma powiązaną fakturę. Nie zostało usunięte — zachowaj je jako dokumentację "
                     "rozliczenia."},
        BlockingCase{"WorkspaceOfAnotherMember",
                     [](TestAppStoreReplay& self, Json& extra) {
                         auto& fixture = static_cast<TestAppStoreReplayBlocked&>(self);
                         const QString id = fixture.addServerOrder(extra, QStringLiteral("ZL/2026/0101"));
                         Json payload = Json::object();
                         payload["company"] = fixture.company().toStdString();
                         // A fresh id in place of the signed-in owner's. Company, order and
                         // revision 0 would all be acceptable, so the refusal comes from the
                         // principal alone: a change queued by one member must not be sent in the
                         // name of another.
                         payload["principal"] = generateUuid().toStdString();
                         payload["order"] = id.toStdString();
                         payload["operation"] = generateUuid().toStdString();
                         payload["revision"] = 0;
                         payload["changes"] = {{"location", "Regał 1"}};
                         return std::pair<QString, Json>(QStringLiteral("order_workspace"), payload);
                     },
                     "Dostęp do lakierni uległ zmianie."},
        BlockingCase{"MenuOfAnotherCompany",
                     [](TestAppStoreReplay&, Json&) {
                         // The signed-in user owns a workshop, but not the one with this random
                         // id, so being an owner somewhere is not enough to change the menu.
                         return std::pair<QString, Json>(QStringLiteral("menu_preferences"),
                                                         {{"company_id", generateUuid().toStdString()},
                                                          {"preferences", {{"hidden_pages", Json::array({3})}}}});
                     },
                     "Tylko właściciel może zmieniać menu swojej lakierni."},
        BlockingCase{"StaleWorkspaceRevision",
                     [](TestAppStoreReplay& self, Json& extra) {
                         auto& fixture = static_cast<TestAppStoreReplayBlocked&>(self);
                         const QString id = fixture.addServerOrder(extra, QStringLiteral("ZL/2026/0102"));
                         Json payload = Json::object();
                         payload["company"] = fixture.company().toStdString();
                         payload["principal"] = fixture.owner().toStdString();
                         payload["order"] = id.toStdString();
                         payload["operation"] = generateUuid().toStdString();
                         // The order has no workspace row yet, and a first change is accepted with
                         // revision 0, as the tests further down show. With 5 the entry claims to
                         // have seen a state the server never had, and it is refused as stale.
                         payload["revision"] = 5;
                         payload["changes"] = {{"location", "Regał 2"}};
                         return std::pair<QString, Json>(QStringLiteral("order_workspace"), payload);
                     },
                     "Dane zmieniono na innym urządzeniu. Odśwież zlecenie i ponów świadomie zmianę."}),
    [](const ::testing::TestParamInfo<BlockingCase>& info) { return std::string(info.param.name); });

// ---- lost answers never duplicate an order ---------------------------------------------------------------------

TEST_F(TestAppStoreReplay, DroppedAnswerAfterCommitLeavesExactlyOneOrder)
{
    // Made by the test and not by seedOrder, so the server does not know the order until the
    // create_order entry arrives. The same id and number are expected on both sides at the end.
    const QString orderId = generateUuid();
    const QString number = QStringLiteral("ZL/%1/0042").arg(year());
    Json extra = Json::object();
    addLocalOrder(extra, orderId, number);
    auto store = makeStore();
    seedDataFile(*store, extra);
    signIn(*store);
    const Json payload = orderRequest(orderId, number, generateUuid());
    // Armed after signing in and limited to one call of this path, so no other request can use it
    // up. The server commits the order and only the answer is lost, which leaves the device unable
    // to tell whether it was stored.
    LocalBackend::instance().dropNextAfterCommit(1, QStringLiteral("/rest/v1/rpc/create_order_intake"));

    const bool sent = runTask(store->queueOperation(QStringLiteral("create_order"), payload));
    // A lost answer is not a refusal: the call returns false instead of throwing, and the entry
    // stays in memory and in the file for a later drain.
    EXPECT_FALSE(sent);
    EXPECT_EQ(store->syncStatus(), AppStore::queuedChangesNotice);
    EXPECT_EQ(pendingIds(*store).size(), 1);
    EXPECT_EQ(savedPendingIds(), pendingIds(*store));

    // Sends the identical payload a second time, while the order is already stored. The server has
    // to accept it as done, or the entry would block the queue for good.
    runTask(store->flushPendingOperations());

    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_TRUE(savedPendingIds().isEmpty());
    EXPECT_EQ(serverOrders(), (QList<std::pair<QString, QString>>{{orderId, number}}));
    // The one item must also be there exactly once. The order list alone would not show an item
    // lost or repeated by the second send.
    EXPECT_EQ(sql(QStringLiteral("select count(*)::int as n from public.order_items where order_id = $1::uuid"),
                  {orderId.toStdString()})
                  .at(0)
                  .at("n"),
              1);
    EXPECT_EQ(storeOrders(*store), serverOrders());
}

TEST_F(TestAppStoreReplay, TimedOutCreationStaysQueuedAndIsNotDuplicated)
{
    const QString orderId = generateUuid();
    const QString number = QStringLiteral("ZL/%1/0043").arg(year());
    Json extra = Json::object();
    addLocalOrder(extra, orderId, number);
    auto store = makeStore();
    seedDataFile(*store, extra);
    signIn(*store);
    // The device waits 200 ms while the server holds the request for 1500 ms, so the device gives
    // up about 1300 ms before the server starts on the order.
    store->setOrderIntakeTimeLimitMs(200);
    // The server gets to the request only after the device has given up waiting.
    LocalBackend::instance().stallNext(1, 1500, QStringLiteral("/rest/v1/rpc/create_order_intake"));
    const Json payload = orderRequest(orderId, number, generateUuid());

    EXPECT_FALSE(runTask(store->queueOperation(QStringLiteral("create_order"), payload)));
    EXPECT_EQ(store->syncStatus(), AppStore::queuedChangesNotice);
    // Waits until the late request has been carried out. Flushing earlier could let the second
    // send arrive first, and the test would no longer cover a repeat of an order that already
    // exists. This is an ASSERT because the later checks mean nothing without that row.
    ASSERT_TRUE(waitUntil([&] { return serverOrders().size() == 1; }, std::chrono::seconds(20)));

    // Raised again before the retry, because a limit of 200 ms could cut off an ordinary answer
    // and leave the entry queued.
    store->setOrderIntakeTimeLimitMs(20000);
    runTask(store->flushPendingOperations());
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_EQ(serverOrders(), (QList<std::pair<QString, QString>>{{orderId, number}}));
    EXPECT_EQ(storeOrders(*store), serverOrders());
}

TEST_F(TestAppStoreReplay, RestoredOrderTakesTheNextFreeNumberOnAClash)
{
    const QString taken = QStringLiteral("ZL/%1/0001").arg(year());
    Json extra = Json::object();
    // Takes the number under a different id, both on the server and in the data file. The restored
    // order then starts with the same number locally, so the clash is a real one and needs no
    // armed fault.
    seedOrder(extra, taken);
    const QString restoredId = generateUuid();
    addLocalOrder(extra, restoredId, taken);
    auto store = makeStore();
    seedDataFile(*store, extra);

    Json row = orderRequest(restoredId, taken, generateUuid());
    Json payload = Json::object();
    // Leaves out the atomic flag and the powder fields, the form in which a restored order is
    // queued here. In this form a number clash is settled by choosing a new number and sending
    // again.
    payload["order"] = row["order"];
    payload["items"] = row["items"];
    queueUnsent(*store, QStringLiteral("create_order"), payload);
    signIn(*store);
    runTask(store->flushPendingOperations());

    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    // 0001 is held by the other order, so the next free number is 0002. The store's copy has to
    // change along with the server's; otherwise the device would go on showing a number that
    // belongs to another order.
    EXPECT_EQ(store->orderById(restoredId)->number, QStringLiteral("ZL/%1/0002").arg(year()));
    EXPECT_EQ(storeOrders(*store), serverOrders());
    EXPECT_EQ(sql(QStringLiteral("select count(*)::int as n from public.order_items where order_id = $1::uuid"),
                  {restoredId.toStdString()})
                  .at(0)
                  .at("n"),
              1);
}

struct ClashCase {
    const char* name;
    int refusals;           // unique violations the server answers before it takes the order
    const char* constraint; // named in each refusal
    // True when the refusals outlast the attempts of one drain, or when the refusal is of a kind
    // that is not retried. The test then expects an error first and success only from a second
    // drain.
    bool firstDrainFails;
    const char* finalNumber; // the restored order's number at the end, after "ZL/<year>/"
};

void PrintTo(const ClashCase& row, std::ostream* os) { *os << row.name; }

// Adds nothing to the fixture except the parameter; unlike the blocked cases, this table holds
// plain values and needs no access to fixture members.
class TestAppStoreReplayClash : public TestAppStoreReplay, public ::testing::WithParamInterface<ClashCase> {};

// Feeds the store a set number of unique violations and checks which of them lead to a new number.
// No other order exists, so the final number depends only on how the store reacts to the refusals.
TEST_P(TestAppStoreReplayClash, RestoredOrderRenumbersOnlyOnNumberClashesAndAtMostFiveTimes)
{
    const ClashCase& row = GetParam();
    const QString number = QStringLiteral("ZL/%1/0001").arg(year());
    const QString orderId = generateUuid();
    Json extra = Json::object();
    addLocalOrder(extra, orderId, number);
    auto store = makeStore();
    seedDataFile(*store, extra);
    Json request = orderRequest(orderId, number, generateUuid());
    queueUnsent(*store, QStringLiteral("create_order"), {{"order", request["order"]}, {"items", request["items"]}});
    signIn(*store);
    // 23505 is PostgreSQL's code for a unique violation. It is the same for each constraint, so
    // the store can tell a taken number from a taken id only by the constraint named in the
    // message.
    LocalBackend::instance().failNext(
        row.refusals, 409, QStringLiteral("23505"),
        QStringLiteral("duplicate key value violates unique constraint \"%1\"").arg(QLatin1String(row.constraint)),
        QStringLiteral("/rest/v1/rpc/save_company_record"));

    if (row.firstDrainFails) {
        // The error reaches the caller, the entry stays queued and nothing was stored, so the next
        // drain starts again from the queued payload.
        EXPECT_THROW(runTask(store->flushPendingOperations()), BackendError);
        EXPECT_EQ(pendingIds(*store).size(), 1);
        EXPECT_TRUE(serverOrders().isEmpty());
    }
    // Left-over refusals would make this drain renumber; none are left when the first drain used them all.
    runTask(store->flushPendingOperations());

    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    const QString expected = QStringLiteral("ZL/%1/").arg(year()) + QLatin1String(row.finalNumber);
    // After a failed first drain the order arrives as 0001: the numbers tried in between were not
    // written into the queued entry.
    EXPECT_EQ(serverOrders(), (QList<std::pair<QString, QString>>{{orderId, expected}}));
    EXPECT_EQ(storeOrders(*store), serverOrders());
}

// One drain makes at most five attempts. With 4 refusals the fifth attempt is accepted, as 0002
// and not 0005, because the refusals are armed and no order really holds 0002. With 5 refusals the
// attempts are used up and the error comes out; the second drain then succeeds with the original
// 0001. A primary key violation ends the drain after its first refusal, since a new number could
// not cure it.
INSTANTIATE_TEST_SUITE_P(
    Clashes, TestAppStoreReplayClash,
    ::testing::Values(ClashCase{"FourClashesThenAFreeNumber", 4, "orders_company_id_order_number_key", false, "0002"},
                      ClashCase{"FiveClashesDeliverTheError", 5, "orders_company_id_order_number_key", true, "0001"},
                      ClashCase{"OtherUniqueViolationIsNotRenumbered", 1, "orders_pkey", true, "0001"}),
    [](const ::testing::TestParamInfo<ClashCase>& info) { return std::string(info.param.name); });

// ---- answers reach the store -----------------------------------------------------------------------------------

TEST_F(TestAppStoreReplay, AssignmentWorkspaceAndMeasurementAnswersReachTheStore)
{
    Json extra = Json::object();
    const QString orderId = seedOrder(extra, QStringLiteral("ZL/2026/0200"));
    auto store = makeStore();
    seedDataFile(*store, extra);

    // The null expected assignee matches an order nobody has been assigned to yet, as this one is.
    // The entry states both the old and the new assignee.
    queueUnsent(*store, QStringLiteral("order_assignment"),
                {{"target_company_id", m_companyId.toStdString()},
                 {"target_order_id", orderId.toStdString()},
                 {"assignee_user_id", m_ownerId.toStdString()},
                 {"expected_assignee_user_id", nullptr}});
    Json workspace = Json::object();
    workspace["company"] = json::utf8(m_companyId);
    workspace["principal"] = json::utf8(m_ownerId);
    workspace["order"] = json::utf8(orderId);
    workspace["operation"] = json::utf8(generateUuid());
    workspace["revision"] = 0;
    // The spaces around the location are deliberate: the text is expected trimmed on the server
    // and in the store alike, so the store must not keep the raw text from the queued payload.
    workspace["changes"] = {{"location", " Regał 3 "}, {"color_ok", true}};
    queueUnsent(*store, QStringLiteral("order_workspace"), workspace);
    const QString measurementId = generateUuid();
    Json measurement = Json::object();
    measurement["id"] = json::utf8(measurementId);
    measurement["measuredAt"] = "2026-12-17T08:00:00.000Z";
    measurement["inspector"] = "Anna";
    measurement["device"] = "";
    measurement["notes"] = "";
    measurement["minimum"] = 60;
    measurement["maximum"] = 120;
    measurement["points"] = Json::array({{{"place", "Góra"}, {"microns", 85}}});
    // The measurement keeps the id given by the device. That id is looked for on both sides below,
    // which shows that the answer brought back this measurement and not a copy under a new id.
    queueUnsent(*store, QStringLiteral("append_order_coating_measurement"),
                {{"target_company_id", m_companyId.toStdString()},
                 {"target_order_id", orderId.toStdString()},
                 {"measurement", measurement}});

    signIn(*store);
    runTask(store->flushPendingOperations());
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());

    const Json assignment = sql(QStringLiteral("select assigned_user_id::text as who from public.order_assignments "
                                               "where order_id = $1::uuid"),
                                {orderId.toStdString()});
    ASSERT_EQ(assignment.size(), 1u);
    // Checked with an ASSERT before the value is read, because dereferencing an empty optional is
    // undefined behaviour.
    ASSERT_TRUE(store->assignmentForOrder(orderId).has_value());
    EXPECT_EQ(store->assignmentForOrder(orderId)->assignedUserId, text(assignment.at(0).at("who")));

    const Json saved = sql(QStringLiteral("select location, color_ok, revision from public.order_workspace "
                                          "where order_id = $1::uuid"),
                           {orderId.toStdString()});
    ASSERT_EQ(saved.size(), 1u);
    const OrderWorkspace local = store->workspaceForOrder(orderId);
    EXPECT_EQ(local.location, text(saved.at(0).at("location")));
    EXPECT_EQ(local.location, QStringLiteral("Regał 3"));
    EXPECT_EQ(local.colorOk, saved.at(0).at("color_ok").get<bool>());
    // The store has to take over the server's revision, because the next change to this workspace
    // is sent with it, and a revision that does not match is refused as stale.
    EXPECT_EQ(local.revision, saved.at(0).at("revision").get<qint64>());

    const Json measured = sql(QStringLiteral("select jsonb_path_query_array(coating_measurements, '$[*].id') as ids "
                                             "from public.orders where id = $1::uuid"),
                              {orderId.toStdString()});
    ASSERT_EQ(store->orderById(orderId)->coatingMeasurements.size(), 1);
    EXPECT_EQ(store->orderById(orderId)->coatingMeasurements.at(0).id, measurementId);
    // Compares the whole list of ids, so a measurement appended twice would fail as well as one
    // that is missing.
    EXPECT_EQ(measured.at(0).at("ids"), Json::array({measurementId.toStdString()}));
}

TEST_F(TestAppStoreReplay, OlderWorkspaceAnswerDoesNotReplaceANewerLocalOne)
{
    Json extra = Json::object();
    const QString orderId = seedOrder(extra, QStringLiteral("ZL/2026/0300"));
    // Gives the device a workspace at revision 7 while the server has no row for this order. The
    // answer to a first change therefore carries a lower revision than the local copy.
    extra["orderWorkspace"] = Json::array(
        {{{"order_id", orderId.toStdString()}, {"work_status", "running"}, {"location", "Lokalnie"}, {"revision", 7}}});
    auto store = makeStore();
    seedDataFile(*store, extra);
    signIn(*store);

    Json payload = Json::object();
    payload["company"] = json::utf8(m_companyId);
    payload["principal"] = json::utf8(m_ownerId);
    payload["order"] = json::utf8(orderId);
    payload["operation"] = json::utf8(generateUuid());
    payload["revision"] = 0;
    payload["changes"] = {{"location", "Z serwera"}};
    // True means the entry was sent and accepted. Keeping the local workspace affects only how the
    // answer is applied, so the entry must not stay queued because of it.
    EXPECT_TRUE(runTask(store->queueOperation(QStringLiteral("order_workspace"), payload)));

    // The local text and revision 7 both survive, while the server holds the text just sent. The
    // two sides differ on purpose here: an answer may replace local data only if it is not older.
    EXPECT_EQ(store->workspaceForOrder(orderId).location, QStringLiteral("Lokalnie"));
    EXPECT_EQ(store->workspaceForOrder(orderId).revision, 7);
    EXPECT_EQ(text(sql(QStringLiteral("select location from public.order_workspace where order_id = $1::uuid"),
                       {orderId.toStdString()})
                       .at(0)
                       .at("location")),
              QStringLiteral("Z serwera"));
}

// ---- every other type reaches its table or function -------------------------------------------------------------

TEST_F(TestAppStoreReplay, EveryTypeReachesTheBackendInOneDrain)
{
    Json extra = Json::object();
    const QString orderId = seedOrder(extra, QStringLiteral("ZL/2026/0400"));
    // A second order, kept apart for the delete entry, since the other entries write to the first
    // order and the final query reads it back.
    const QString doomedOrderId = seedOrder(extra, QStringLiteral("ZL/2026/0401"));
    const QString powderId = generateUuid();
    const QString primerId = generateUuid();
    // Both powders belong to the same company through $3. The starting 10 kg at 20 per kg is the
    // basis for the stock and cost figures checked at the end.
    sql(QStringLiteral("insert into public.powders (id, company_id, product_name, ral_color, quantity_kg, unit_cost, "
                       "is_primer) values ($1::uuid, $3::uuid, 'Farba', '9005', 10, 20, false), "
                       "($2::uuid, $3::uuid, 'Podkład', '7035', 5, 10, true)"),
        {powderId.toStdString(), primerId.toStdString(), m_companyId.toStdString()});
    auto store = makeStore();
    seedDataFile(*store, extra);
    const std::string company = m_companyId.toStdString();
    const std::string order = orderId.toStdString();

    const QString templateId = generateUuid();
    queueUnsent(*store, QStringLiteral("order_template"),
                {{"id", templateId.toStdString()},
                 {"name", "Felgi"},
                 {"configuration",
                  {{"wheels", false},
                   {"stripping", false},
                   {"cnc", false},
                   {"sandblasting", false},
                   {"preparation", false},
                   {"primer", false},
                   {"topcoat", true},
                   {"clearcoat", false},
                   {"painting_mode", "m2"},
                   {"primer_mode", "m2"},
                   {"clearcoat_mode", "m2"},
                   {"sandblasting_mode", "m2"},
                   {"preparation_mode", "m2"},
                   {"due_days", 7},
                   {"items", Json::array({{{"name", "Brama"}, {"quantity", 1}, {"area_m2", 4}}})}}},
                 {"archived", false},
                 {"company_id", company}});
    // Requires quality and measurement for release, yet the painting entry further down still goes
    // through: the order only becomes painted and is not released in this test.
    queueUnsent(
        *store, QStringLiteral("order_release_policy"),
        {{"company_id", company}, {"require_quality", true}, {"require_photo", false}, {"require_measurement", true}});
    queueUnsent(*store, QStringLiteral("patch_order"),
                {{"target_company_id", company},
                 {"target_order_id", order},
                 {"changes", {{"internal_notes", "Pilne"}, {"amount_paid", 50}}}});
    // The top coat and the primer are reserved through separate types and end up in separate
    // columns, reserved_powder_id and primer_powder_id. The two ids differ, so a mix-up would show
    // in the final checks.
    queueUnsent(*store, QStringLiteral("reserve_order_powder"),
                {{"target_company_id", company},
                 {"target_order_id", order},
                 {"target_powder_id", powderId.toStdString()},
                 {"target_reserved_kg", 1.5}});
    queueUnsent(*store, QStringLiteral("reserve_order_primer_powder"),
                {{"target_company_id", company},
                 {"target_order_id", order},
                 {"target_powder_id", primerId.toStdString()},
                 {"target_reserved_kg", 0.5}});
    const std::string adjustment = generateUuid().toStdString();
    // Takes the stock from 10 kg to 8 kg and has to come before the purchase. The average cost
    // depends on the amount in stock when the delivery arrives, so swapping the two entries would
    // change the expected cost.
    queueUnsent(*store, QStringLiteral("adjust_powder_stock_once"),
                {{"operation_id", adjustment},
                 {"target_company_id", company},
                 {"target_powder_id", powderId.toStdString()},
                 {"delta_kg", -2},
                 {"movement_kind", "loss"},
                 {"movement_note", "Rozsypane"}});
    // Adds 8 kg at 30 to the 8 kg at 20 still in stock: (160 + 240) / 16 gives the new unit cost
    // of 25.
    queueUnsent(*store, QStringLiteral("record_powder_purchase"),
                {{"operation_id", generateUuid().toStdString()},
                 {"target_company_id", company},
                 {"target_powder_id", powderId.toStdString()},
                 {"delivered_quantity_kg", 8},
                 {"purchase_unit_cost", 30},
                 {"supplier_name", "Dostawca"},
                 {"invoice_number", "FV/1"},
                 {"source_filename", "fv.pdf"}});
    const QString itemId = generateUuid();
    // Queued ahead of the painting entries, because the 2 m² of this item is the area from which
    // the powder use is worked out.
    queueUnsent(*store, QStringLiteral("upsert"),
                {{"table", "order_items"},
                 {"data",
                  {{"id", itemId.toStdString()},
                   {"company_id", company},
                   {"order_id", order},
                   {"name", "Rama"},
                   {"quantity", 1},
                   {"area_m2", 2.0},
                   {"ral_color", "9005"},
                   {"shape", "manual"},
                   {"finish", ""},
                   {"material", ""}}}});
    // Painting books 2 m² × 0.25 kg/m² of the top coat once, however often the operation arrives.
    const Json painting = {
        {"operation_id", generateUuid().toStdString()}, {"target_company_id", company}, {"target_order_id", order}};
    queueUnsent(*store, QStringLiteral("complete_order_painting"), painting);
    // The same Json with the same operation_id, but as a second queue entry. It has to leave the
    // queue without an error and without booking the powder again.
    queueUnsent(*store, QStringLiteral("complete_order_painting"), painting);
    const QString applicatorId = generateUuid();
    queueUnsent(*store, QStringLiteral("upsert"),
                {{"table", "applicators"},
                 {"data", {{"id", applicatorId.toStdString()}, {"company_id", company}, {"name", "Pistolet"}}}});
    // Relies on the queue's order: sent before the upsert, the delete would find nothing and the
    // applicator would be left behind, giving a count of 1.
    queueUnsent(*store, QStringLiteral("delete"), {{"table", "applicators"}, {"id", applicatorId.toStdString()}});
    queueUnsent(*store, QStringLiteral("delete"), {{"table", "orders"}, {"id", doomedOrderId.toStdString()}});
    // Still accepted as a type although this payload names no table or row. It must leave the
    // queue quietly, unlike the unknown record_nothing, which would block the entries after it.
    queueUnsent(*store, QStringLiteral("record_coating"), {{"legacy", true}});
    const QString photoId = generateUuid();
    // Company, order and photo id form the storage path. The final query looks for the object
    // under exactly this name, and for the photo's row by its id.
    const QString photoPath = m_companyId + u'/' + orderId + u'/' + photoId + QStringLiteral(".png");
    queueUnsent(*store, QStringLiteral("upload_photo"),
                {{"id", photoId.toStdString()},
                 {"company_id", company},
                 {"order_id", order},
                 {"storage_path", photoPath.toStdString()},
                 {"photo_type", "received"},
                 {"bytes", QByteArray("zdjęcie").toBase64().toStdString()}});
    queueUnsent(*store, QStringLiteral("menu_preferences"),
                {{"company_id", company}, {"preferences", {{"hidden_pages", Json::array({3, 5})}}}});
    queueUnsent(*store, QStringLiteral("order_form_preferences"),
                {{"company_id", company}, {"preferences", {{"showPricing", false}}}});

    // Until here nothing has been sent. A single drain now has to carry all the entries in the
    // order they were queued, and one refusal would leave the rest waiting.
    signIn(*store);
    runTask(store->flushPendingOperations());
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_TRUE(savedPendingIds().isEmpty());

    // Each value is its own subselect, so a missing row gives null or a count of 0 in that column
    // and the query still returns one row for at(0). The casts to float8 let the amounts be read
    // as doubles.
    const Json state =
        sql(QStringLiteral(
                "select (select count(*)::int from public.order_templates where id = $1::uuid) as templates, "
                "(select require_quality from public.order_release_settings where company_id = $2::uuid) as quality, "
                "(select internal_notes from public.orders where id = $3::uuid) as notes, "
                "(select amount_paid::float8 from public.orders where id = $3::uuid) as paid, "
                "(select reserved_powder_id::text from public.orders where id = $3::uuid) as reserved, "
                "(select primer_powder_id::text from public.orders where id = $3::uuid) as primer, "
                "(select status from public.orders where id = $3::uuid) as status, "
                "(select powder_cost::float8 from public.orders where id = $3::uuid) as powder_cost, "
                "(select count(*)::int from public.coating_runs where order_id = $3::uuid) as runs, "
                "(select quantity_kg::float8 from public.powders where id = $4::uuid) as stock, "
                "(select unit_cost::float8 from public.powders where id = $4::uuid) as cost, "
                "(select count(*)::int from public.order_items where id = $5::uuid) as items, "
                "(select count(*)::int from public.applicators where company_id = $2::uuid) as applicators, "
                "(select count(*)::int from public.orders where id = $6::uuid) as doomed, "
                "(select count(*)::int from public.order_photos where id = $7::uuid) as photos, "
                "(select count(*)::int from storage.objects where bucket_id = 'order-photos' and name = $8) as "
                "objects, "
                "(select menu_preferences::text from public.companies where id = $2::uuid) as menu, "
                "(select order_form_preferences::text from public.companies where id = $2::uuid) as form"),
            {templateId.toStdString(), company, order, powderId.toStdString(), itemId.toStdString(),
             doomedOrderId.toStdString(), photoId.toStdString(), photoPath.toStdString()})
            .at(0);
    EXPECT_EQ(state.at("templates"), 1);
    EXPECT_EQ(state.at("quality"), true);
    EXPECT_EQ(state.at("notes"), "Pilne");
    EXPECT_DOUBLE_EQ(state.at("paid").get<double>(), 50.0);
    EXPECT_EQ(state.at("reserved"), powderId.toStdString());
    EXPECT_EQ(state.at("primer"), primerId.toStdString());
    EXPECT_EQ(state.at("status"), "painted");
    EXPECT_EQ(state.at("runs"), 1);
    // 10 − 2 + 8 − 0.5 = 15.5. The 0.5 kg comes from the painted area and not from the 1.5 kg
    // reservation; a painting booked twice would leave 15.0.
    EXPECT_DOUBLE_EQ(state.at("stock").get<double>(), 15.5);
    // 0.5 kg at the averaged cost of 25 gives 12.5. With the opening cost of 20 it would be 10, so
    // this also shows that the purchase was applied before the painting.
    EXPECT_DOUBLE_EQ(state.at("powder_cost").get<double>(), 12.5);
    EXPECT_DOUBLE_EQ(state.at("cost").get<double>(), 25.0);
    EXPECT_EQ(state.at("items"), 1);
    EXPECT_EQ(state.at("applicators"), 0);
    EXPECT_EQ(state.at("doomed"), 0);
    EXPECT_EQ(state.at("photos"), 1);
    EXPECT_EQ(state.at("objects"), 1);
    // The column is read as text, so the expected string has to match PostgreSQL's own spacing,
    // with a blank after each colon and comma.
    EXPECT_EQ(state.at("menu"), R"({"hidden_pages": [3, 5]})");
    EXPECT_EQ(state.at("form"), R"({"showPricing": false})");
}

} // namespace
} // namespace tinctoria::test
