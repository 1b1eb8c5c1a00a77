// Orders against the local backend: creation offline and online, a refused creation, painting with stock booked on
// both sides, and a creation whose answer is lost after the server committed it. Each test ends comparing the
// store's orders with the server's rows.

#include "support/CustomerAndPaintTest.h"

#include "records/Order.h"
#include "records/OrderEdits.h"
#include "records/Powder.h"

namespace tinctoria::test {
namespace {

// Sends orders, edits and status changes from a store to the local server and checks both sides
// after each outcome. When the server cannot be reached or its answer is lost, the change stays on
// the device and waits in pendingOperations until flushPendingOperations sends it. When the server
// refuses, the caller gets an exception or a message and nothing stays queued. serverOrders and
// storeOrders build maps of the same form, so one comparison finds a missing, an extra or a
// differing order.
class TestBackendOrders : public CustomerAndPaintTest {
protected:
    // {order id: "number status"} on the server and in the store.
    std::map<QString, QString> serverOrders()
    {
        // The order id is the key, so the sequence in which either side lists its orders does not
        // matter.
        std::map<QString, QString> rows;
        for (const Json& row : LocalBackend::instance().sql(
                 QStringLiteral("select id::text, order_number, status from public.orders where company_id = $1::uuid"),
                 {m_companyId.toStdString()}))
            rows[text(row.at("id"))] = text(row.at("order_number")) + QLatin1Char(' ') + text(row.at("status"));
        return rows;
    }

    // The name of the status has to match the word in the server's status column; otherwise equal
    // orders would compare as different.
    static std::map<QString, QString> storeOrders(const AppStore& store)
    {
        std::map<QString, QString> rows;
        for (const Order& order : store.data().orders)
            rows[order.id] = order.number + QLatin1Char(' ') + name(order.status);
        return rows;
    }

    std::unique_ptr<AppStore> onlineStore()
    {
        auto store = makeStore();
        seedDataFile(*store, workshop());
        signIn(*store);
        return store;
    }
};

TEST_F(TestBackendOrders, OrderTakenOfflineArrivesOnceWithTheServersNumber)
{
    // The offline store cannot reach the server to sign in, so a session is obtained beforehand
    // and restored there.
    const QString session = savedSession();
    const Order order = newOrder(QStringLiteral("ZL/2026/0042"));
    {
        // This store is pointed at a closed port, so its requests fail for want of a connection
        // and not because the server refused them.
        auto offline = makeStore(LocalBackend::instance().closedPortUrl());
        seedDataFile(*offline, workshop());
        runTask(offline->backend().auth().restoreSession(session));
        runTask(offline->createOrder(order));
        // An unreachable server does not make createOrder throw: the order is kept and its
        // creation is queued as one operation.
        EXPECT_EQ(offline->data().pendingOperations.size(), 1);
        EXPECT_EQ(offline->syncStatus(), AppStore::queuedChangesNotice);
        EXPECT_TRUE(serverOrders().empty());
    }

    // The backend is back: the same data file, a store that reaches it.
    auto online = makeStore();
    // The offline store is gone with its scope, so the data file alone carries the order over. It
    // must be loaded before the flush, which would otherwise have nothing to send.
    runTask(online->loadLocalData());
    signIn(*online);
    ASSERT_EQ(online->data().orders.size(), 1);
    runTask(online->flushPendingOperations());
    // A second flush must change nothing; the counts of one order and one item below would reveal
    // a creation sent twice.
    runTask(online->flushPendingOperations());

    EXPECT_TRUE(online->data().pendingOperations.isEmpty());
    const Json items = LocalBackend::instance().sql(
        QStringLiteral(
            "select id::text, name, area_m2::float8 as area from public.order_items where order_id = $1::uuid"),
        {order.id.toStdString()});
    ASSERT_EQ(items.size(), 1u);
    // Both sides must know the item by the same id, or they would hold two different items for one
    // piece of work.
    EXPECT_EQ(text(items.at(0).at("id")), online->data().orders.first().items.first().id);
    const Json reserved = LocalBackend::instance().sql(
        QStringLiteral("select reserved_powder_id::text as id, reserved_powder_kg::float8 as kg from public.orders "
                       "where id = $1::uuid"),
        {order.id.toStdString()});
    EXPECT_EQ(text(reserved.at(0).at("id")), m_powderId);
    EXPECT_DOUBLE_EQ(reserved.at(0).at("kg").get<double>(), 1.0);
    EXPECT_EQ(serverOrders().size(), 1u);
    EXPECT_EQ(storeOrders(*online), serverOrders());
}

// One edit that changes the columns, the top coat and the primer is one change: its three operations reach the file
// together before anything is sent, and the edited order is written once they are sent (or kept for later).
class TestBackendOrderEdit : public TestBackendOrders, public ::testing::WithParamInterface<bool> {};

// Runs once online and once offline. The store must end with the same edited order and the same
// number of file writes; only the queue and the server's row differ.
TEST_P(TestBackendOrderEdit, TopCoatAndPrimerEditWritesTheFileTwice)
{
    const bool online = GetParam();
    const QString primerId = generateUuid();
    // The primer is entered on the server here and in the device's data below under the same id,
    // so the edit names a paint that both sides know.
    LocalBackend::instance().sql(QStringLiteral("insert into public.powders (id, company_id, product_name, ral_color, "
                                                "quantity_kg, minimum_kg, unit_cost, is_primer) values ($1::uuid, "
                                                "$2::uuid, 'Podkład', 'RAL 7035', 5, 1, 30, true)"),
                                 {primerId.toStdString(), m_companyId.toStdString()});
    Powder primer;
    primer.id = primerId;
    primer.name = QStringLiteral("Podkład");
    primer.ralColor = QStringLiteral("RAL 7035");
    primer.quantityKg = 5.0;
    primer.unitCost = 30.0;
    primer.isPrimer = true;
    Json data = workshop();
    data["powders"].push_back(primer.toJson());

    const QString session = savedSession();
    // The order is created online in both runs, so the offline run too edits an order the server
    // already holds. This store is disposed of before the next one opens the same data.
    auto setUpStore = makeStore();
    seedDataFile(*setUpStore, data);
    signIn(*setUpStore);
    const Order order = newOrder(QStringLiteral("ZL/2026/0077"));
    runTask(setUpStore->createOrder(order));
    setUpStore->dispose();

    auto store = makeStore(online ? QString() : LocalBackend::instance().closedPortUrl());
    runTask(store->loadLocalData());
    runTask(store->backend().auth().restoreSession(session));
    // A copy of the order as it stood before the edit, as the store's own order changes during the
    // save.
    const Order held = *store->orderById(order.id);
    OrderEdits edits;
    edits.requiresTopcoat = true;
    edits.topcoatPowderId = m_powderId;
    edits.topcoatPowderKg = 2.0;
    edits.requiresPrimer = true;
    edits.primerPowderId = primerId;
    edits.primerPowderKg = 1.0;
    edits.paintingPricePerM2 = 40.0;
    // Lets work left over from loading finish first, so that a late file write is not counted as
    // part of the edit.
    processPendingEvents();
    const quint64 writesBefore = store->localDataWrites();

    EXPECT_EQ(runTask(store->saveOrderEdits(held, edits)), std::nullopt);

    EXPECT_EQ(store->localDataWrites() - writesBefore, 2u);
    const Order edited = *store->orderById(order.id);
    EXPECT_EQ(edited.primerPowderId, primerId);
    EXPECT_DOUBLE_EQ(edited.reservedPowderKg, 2.0);
    const Json reserved = LocalBackend::instance().sql(
        QStringLiteral("select reserved_powder_kg::float8 as top, primer_powder_id::text as primer, "
                       "primer_powder_kg::float8 as primer_kg from public.orders where id = $1::uuid"),
        {order.id.toStdString()});
    if (online) {
        EXPECT_TRUE(store->data().pendingOperations.isEmpty());
        EXPECT_DOUBLE_EQ(reserved.at(0).at("top").get<double>(), 2.0);
        EXPECT_EQ(text(reserved.at(0).at("primer")), primerId);
        EXPECT_DOUBLE_EQ(reserved.at(0).at("primer_kg").get<double>(), 1.0);
    } else {
        QStringList types;
        // The list keeps the queue's sequence, so the comparison checks the order of the three
        // operations as well as their types.
        for (const PendingOperation& entry : store->data().pendingOperations)
            types.append(entry.type);
        EXPECT_EQ(types, (QStringList{QStringLiteral("patch_order"), QStringLiteral("reserve_order_primer_powder"),
                                      QStringLiteral("reserve_order_powder")}));
        // The file must hold the same operations as memory, or closing the program now would lose
        // part of the edit.
        EXPECT_EQ(savedPendingIds(), pendingIds(*store));
        // Nothing was sent, so the server still has the 1 kg reserved at creation while the device
        // already shows 2 kg.
        EXPECT_DOUBLE_EQ(reserved.at(0).at("top").get<double>(), 1.0);
    }
    store->dispose();
}

// The name function labels the two runs Online and Offline in the test report instead of numbering
// them.
INSTANTIATE_TEST_SUITE_P(Connection, TestBackendOrderEdit, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Online" : "Offline");
                         });

TEST_F(TestBackendOrders, RefusedCreationLeavesNoOrderAndTellsWhy)
{
    auto store = onlineStore();
    Order order = newOrder(QStringLiteral("ZL/2026/0001"));
    order.customerId = generateUuid(); // known to nobody on the server

    try {
        runTask(store->createOrder(order));
        ADD_FAILURE() << "the server accepted an order of an unknown customer";
    } catch (const BackendError& error) {
        // 23503 is PostgreSQL's code for a foreign key violation. It does not say which link
        // failed, so the message is checked too.
        EXPECT_EQ(error.code(), QStringLiteral("23503"));
        EXPECT_TRUE(error.message().contains(QStringLiteral("customer_not_in_company")))
            << error.message().toStdString();
    }
    EXPECT_TRUE(store->data().orders.isEmpty());
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    // The file is checked apart from memory, since an order left there would come back with the
    // next loadLocalData.
    EXPECT_TRUE(savedData().at("orders").empty());
    EXPECT_EQ(storeOrders(*store), serverOrders());
}

TEST_F(TestBackendOrders, PaintingBooksPaintOnBothSidesAndAShortageIsRefused)
{
    auto store = onlineStore();
    const Order painted = newOrder(QStringLiteral("ZL/2026/0001"), 8.0);   // 2 kg
    const Order shortOne = newOrder(QStringLiteral("ZL/2026/0002"), 12.0); // 3 kg
    // Both orders are created while there is paint for both, so the later refusal comes from
    // painting and not from creation.
    runTask(store->createOrder(painted));
    runTask(store->createOrder(shortOne));

    EXPECT_EQ(runTask(store->setOrderStatus(painted, OrderStatus::painted)), std::nullopt);
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    // Painting takes the 2 kg out of stock, from 10 kg down to 8 kg, and the device must arrive at
    // the same figure.
    EXPECT_DOUBLE_EQ(serverStock(), 8.0);
    EXPECT_DOUBLE_EQ(store->powderById(m_powderId)->quantityKg, 8.0);
    const Json runs = LocalBackend::instance().sql(
        QStringLiteral("select powder_used_kg::float8 as kg from public.coating_runs where order_id = $1::uuid"),
        {painted.id.toStdString()});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_DOUBLE_EQ(runs.at(0).at("kg").get<double>(), 2.0);
    const Json cost = LocalBackend::instance().sql(
        QStringLiteral("select powder_cost::float8 as cost from public.orders where id = $1::uuid"),
        {painted.id.toStdString()});
    EXPECT_DOUBLE_EQ(cost.at(0).at("cost").get<double>(), store->orderById(painted.id)->powderCost);
    // 2 kg at 40 per kg. Comparing the two sides alone would not notice if both held the same
    // wrong cost.
    EXPECT_DOUBLE_EQ(store->orderById(painted.id)->powderCost, 80.0);

    // Someone used paint elsewhere: the device still sees 8 kg, the server holds 2 kg.
    LocalBackend::instance().sql(QStringLiteral("update public.powders set quantity_kg = 2 where id = $1::uuid"),
                                 {m_powderId.toStdString()});
    // The order needs 3 kg, which the device's 8 kg would allow and the server's 2 kg does not.
    // The refusal is therefore the server's, and its text gives no quantities.
    EXPECT_EQ(runTask(store->setOrderStatus(shortOne, OrderStatus::painted)),
              QStringLiteral("Za mało farby nawierzchniowej w magazynie."));
    // The refused painting must not touch the device: the stock stays at 8 kg and the single
    // coating record is that of the first order.
    EXPECT_DOUBLE_EQ(store->powderById(m_powderId)->quantityKg, 8.0);
    EXPECT_EQ(store->data().coatingRecords.size(), 1);
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_DOUBLE_EQ(serverStock(), 2.0);

    // The device's own check words a shortage it can see with both quantities.
    const Order tooBig = newOrder(QStringLiteral("ZL/2026/0003"), 40.0); // 10 kg
    // An order may be created for more paint than there is; the shortage stops it only when it is
    // to be painted.
    runTask(store->createOrder(tooBig));
    EXPECT_EQ(runTask(store->setOrderStatus(tooBig, OrderStatus::painted)),
              QStringLiteral("Za mało farby RAL 9005. Potrzeba 10.000 kg, dostępne 8.000 kg."));
    // The maps include the status, so an order marked as painted on one side only would show up
    // here.
    EXPECT_EQ(storeOrders(*store), serverOrders());
}

TEST_F(TestBackendOrders, AnswerLostAfterCommitStillGivesOneOrder)
{
    auto store = onlineStore();
    const Order order = newOrder(QStringLiteral("ZL/2026/0007"));
    // Set up right before the creation, so that this is the call whose answer is lost. The later
    // flush has to get its answer again.
    LocalBackend::instance().dropNextAfterCommit(1, QStringLiteral("/rest/v1/rpc/create_order_intake"));

    runTask(store->createOrder(order));
    // The device could not hear the answer: the creation waits, although the server already holds the order.
    EXPECT_EQ(store->data().pendingOperations.size(), 1);
    EXPECT_EQ(serverOrders().size(), 1u);

    // The order id was chosen on the device, so the repeated creation names the order the server
    // already holds, and the count must stay at one.
    runTask(store->flushPendingOperations());
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_EQ(serverOrders().size(), 1u);
    // Items are counted on their own, because a repeated creation could leave a single order and
    // still double its items.
    EXPECT_EQ(LocalBackend::instance()
                  .sql(QStringLiteral("select count(*)::int as n from public.order_items where order_id = $1::uuid"),
                       {order.id.toStdString()})
                  .at(0)
                  .at("n")
                  .get<int>(),
              1);
    EXPECT_EQ(storeOrders(*store), serverOrders());
}

} // namespace
} // namespace tinctoria::test
