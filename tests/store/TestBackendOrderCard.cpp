// The order card's changes against the local backend: painting queued offline books paint once, a deletion waits
// for a save that runs, an edit reaches patch_order with columns the server takes, and the server refuses money
// changes a member may not make, also for an order settled through an issued invoice.

#include "support/CustomerAndPaintTest.h"
#include "support/RunTask.h"

#include "records/Order.h"
#include "records/OrderEdits.h"
#include "records/Powder.h"

namespace tinctoria::test {
namespace {

// Runs order operations through AppStore and checks the outcome in the store's own copy, its queue
// of pending operations and the rows read back with SQL. Stores follow each other over one data
// file: a store is disposed of, then the next one loads what it left, and that hand-over is how a
// test goes from online to offline or from the owner to another member. Offline stores point at a
// closed port and take over a saved session instead of signing in. An operation that returns text
// was refused; std::nullopt means it was accepted, possibly only into the queue.
class TestBackendOrderCard : public CustomerAndPaintTest {
protected:
    // The one-argument version hides the base class's newOrder, so the call below has to be
    // qualified: an unqualified call with two arguments would not compile. The 500.0 set here is
    // the value the settlement calls pass again as their first amount.
    Order newOrder(const QString& number) const
    {
        Order order = CustomerAndPaintTest::newOrder(number, 8.0);
        order.revenueGross = 500.0;
        return order;
    }

    // The owner's store, signed in, with the order created on the server.
    std::unique_ptr<AppStore> ownerStoreWith(const Order& order)
    {
        // Seeding and signing in come before createOrder, so that the order is created under the
        // owner's session. The caller has to dispose of the returned store; some tests do so at
        // once and use only the data file and the server's rows.
        auto store = makeStore();
        seedDataFile(*store, workshop());
        signIn(*store);
        runTask(store->createOrder(order));
        return store;
    }

    // A worker's store over the data file the owner's store left, signed in as the worker with these rights.
    std::unique_ptr<AppStore> workerStore(const Person& worker, const Json& rights)
    {
        // Starts from the owner's saved data, so orders and powders stay, and overwrites just the
        // role, the user and the rights. Callers dispose of the owner's store first. These rights
        // are what the device believes; those the server applies are set apart from them with
        // addMember().
        Json saved = savedData();
        saved["memberRole"] = "worker";
        saved["memberUserId"] = utf8(worker.id);
        for (const auto& [flag, value] : rights.items())
            saved[flag] = value;
        QFile file(dataFile());
        // EXPECT rather than ASSERT, because googletest's ASSERT macros return without a value and
        // would not compile in a function that returns a store.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json::dump(saved));
        // Closing flushes QFile's buffer; the store made next reads the same file.
        file.close();
        auto store = makeStore();
        runTask(store->loadLocalData());
        signIn(*store, worker);
        return store;
    }

    // The column list is pasted into the statement, so it can hold casts and aliases, and the
    // alias is then the key to read. The id is bound as a parameter and must belong to an existing
    // order, since the first row is taken unchecked.
    Json serverOrder(const QString& id, const QString& columns)
    {
        return server()
            .sql(QStringLiteral("select %1 from public.orders where id = $1::uuid").arg(columns), {utf8(id)})
            .at(0);
    }

    // Writes the invoice straight into the table. The store is not told of it, so a store that
    // reports the invoice afterwards has asked the server.
    void issueInvoiceFor(const QString& orderId)
    {
        server().sql(QStringLiteral("insert into public.sales_invoices (id, company_id, order_id, state, number, "
                                    "payload) values ($1::uuid, $2::uuid, $3::uuid, 'issued', 'FV/1/2026', '{}')"),
                     {utf8(newId()), utf8(m_companyId), utf8(orderId)});
    }
};

// Painting uses 2 kg of the 10 kg in stock. The store's copy drops to 8 kg at once, while the
// server stays at 10 kg until the queue is sent.
TEST_F(TestBackendOrderCard, PaintingQueuedOfflineBooksPaintOnceWhenTheBackendReturns)
{
    const Order order = newOrder(QStringLiteral("ZL/2026/0101"));
    ownerStoreWith(order)->dispose();
    const QString session = savedSession();
    {
        auto offline = makeStore(server().closedPortUrl());
        runTask(offline->loadLocalData());
        // Signing in needs a server that answers, so the offline store is given the session saved
        // earlier.
        runTask(offline->backend().auth().restoreSession(session));
        EXPECT_EQ(runTask(offline->setOrderStatus(*offline->orderById(order.id), OrderStatus::painted)), std::nullopt);
        EXPECT_EQ(offline->orderById(order.id)->status, OrderStatus::painted);
        EXPECT_DOUBLE_EQ(offline->powderById(m_powderId)->quantityKg, 8.0);
        // A second pick of the same stage while offline books nothing more.
        EXPECT_EQ(runTask(offline->setOrderStatus(*offline->orderById(order.id), OrderStatus::painted)), std::nullopt);
        EXPECT_DOUBLE_EQ(offline->powderById(m_powderId)->quantityKg, 8.0);
        offline->dispose();
    }
    EXPECT_DOUBLE_EQ(serverStock(), 10.0);

    auto online = makeStore();
    runTask(online->loadLocalData());
    signIn(*online);
    // The second pass shows that nothing is replayed: painting booked twice would leave 10 - 2 - 2
    // = 6 kg instead of 8.
    syncOnce(*online);
    syncOnce(*online);
    EXPECT_TRUE(online->data().pendingOperations.isEmpty());
    EXPECT_DOUBLE_EQ(serverStock(), 8.0);
    EXPECT_DOUBLE_EQ(online->powderById(m_powderId)->quantityKg, 8.0);
    // Counts the booked runs themselves, because the stock figure does not show how many rows were
    // written.
    EXPECT_EQ(server()
                  .sql(QStringLiteral("select count(*)::int as n from public.coating_runs where order_id = $1::uuid"),
                       {utf8(order.id)})
                  .at(0)
                  .at("n")
                  .get<int>(),
              1);
    EXPECT_EQ(text(serverOrder(order.id, QStringLiteral("status")).at("status")), QStringLiteral("painted"));
    online->dispose();
}

TEST_F(TestBackendOrderCard, DeletionWhileASaveRunsIsRefusedAndLeavesTheOrder)
{
    const Order order = newOrder(QStringLiteral("ZL/2026/0102"));
    auto store = ownerStoreWith(order);
    // Holds up the next patch_order request, so that the save is still under way when the deletion
    // is tried.
    server().stallNext(1, 800, QStringLiteral("/rest/v1/rpc/patch_order"));
    // A QCoro task starts running when it is created, so the save is already going while the test
    // keeps the task to await later.
    QCoro::Task<std::optional<QString>> settlement = store->saveOrderSettlement(order, 500.0, 10.0, 20.0, 0.0);
    // Waits for the store to mark itself busy; a deletion tried earlier might not meet the running
    // save.
    ASSERT_TRUE(waitUntil([&] { return store->actionBusy(); }));

    EXPECT_EQ(runTask(store->deleteOrder(order)),
              QStringLiteral("Trwa zapisywanie zmian. Spróbuj ponownie za chwilę."));
    // The task can only be moved, not copied. The refused deletion must not have disturbed the
    // save, which still ends without an error text.
    EXPECT_EQ(runTask(std::move(settlement)), std::nullopt);
    EXPECT_TRUE(store->orderById(order.id).has_value());
    EXPECT_EQ(server().sql(QStringLiteral("select id from public.orders where id = $1::uuid"), {utf8(order.id)}).size(),
              1u);

    // Once the save is done the deletion goes through on both sides.
    EXPECT_EQ(runTask(store->deleteOrder(order)), std::nullopt);
    EXPECT_FALSE(store->orderById(order.id).has_value());
    EXPECT_TRUE(
        server().sql(QStringLiteral("select id from public.orders where id = $1::uuid"), {utf8(order.id)}).empty());
    store->dispose();
}

TEST_F(TestBackendOrderCard, EditReachesPatchOrderWithColumnsTheServerTakes)
{
    const Order order = newOrder(QStringLiteral("ZL/2026/0103"));
    ownerStoreWith(order)->dispose();
    const QString session = savedSession();

    auto offline = makeStore(server().closedPortUrl());
    runTask(offline->loadLocalData());
    runTask(offline->backend().auth().restoreSession(session));
    const Order held = *offline->orderById(order.id);
    OrderEdits edits;
    edits.topcoatPowderId = m_powderId;
    edits.topcoatPowderKg = held.reservedPowderKg;
    edits.paintingPricePerM2 = 45.0;
    edits.notes = QStringLiteral("Odbiór w piątek");
    edits.weightKg = 12.5;
    // Offline, a successful save means that the edit was queued; the server has not judged it yet.
    ASSERT_EQ(runTask(offline->saveOrderEdits(held, edits)), std::nullopt);
    ASSERT_EQ(offline->data().pendingOperations.size(), 1);
    // Copied out of the store, because the queue is examined after the store has been disposed of.
    const PendingOperation sent = offline->data().pendingOperations.first();
    offline->dispose();

    // The permitted columns are asked of the server's own function, so the check follows the
    // schema and not a second list kept here.
    QStringList allowed;
    for (const Json& row : server().sql(QStringLiteral("select unnest(public.order_patch_columns()) as c")))
        allowed.append(text(row.at("c")));
    QStringList keys;
    for (const auto& [key, value] : sent.payload.at("changes").items())
        keys.append(QString::fromStdString(key));
    EXPECT_EQ(sent.type, QStringLiteral("patch_order"));
    // Keeps the loop below from passing on an empty set of changes.
    EXPECT_TRUE(keys.contains(QStringLiteral("weight_kg")));
    for (const QString& key : std::as_const(keys))
        EXPECT_TRUE(allowed.contains(key)) << key.toStdString();
    // An edit of the card must not carry the order's identity, its payment state or its powder
    // cost.
    for (const char* never : {"id", "company_id", "order_number", "amount_paid", "payment_status", "powder_cost"})
        EXPECT_FALSE(keys.contains(QString::fromLatin1(never))) << never;

    auto online = makeStore();
    runTask(online->loadLocalData());
    signIn(*online);
    // Sends the queued edit for real: matching column names alone would not prove that the server
    // accepts the values.
    runTask(online->flushPendingOperations());
    EXPECT_TRUE(online->data().pendingOperations.isEmpty());
    const Json row =
        serverOrder(order.id, QStringLiteral("internal_notes, painting_price_per_m2::float8 as price, "
                                             "weight_kg::float8 as weight, revenue_gross::float8 as gross"));
    EXPECT_EQ(text(row.at("internal_notes")), QStringLiteral("Odbiór w piątek"));
    EXPECT_DOUBLE_EQ(row.at("price").get<double>(), 45.0);
    EXPECT_DOUBLE_EQ(row.at("weight").get<double>(), 12.5);
    // The gross value is compared with the store's own, not with a fixed number: what matters is
    // that both sides agree after the edit.
    EXPECT_DOUBLE_EQ(row.at("gross").get<double>(), online->orderById(order.id)->revenueGross);
    online->dispose();
}

// Each refusal must leave three things as they were: the store's copy, the empty queue and the
// server's row. A refused change left in the queue would be sent again later.
TEST_F(TestBackendOrderCard, ServerRefusesMoneyChangesTheMemberMayNotMake)
{
    const Order order = newOrder(QStringLiteral("ZL/2026/0104"));
    ownerStoreWith(order)->dispose();
    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"),
              Json{{"can_edit_orders", true}, {"can_view_prices", false}});

    // The device still believes the member may see prices; the server knows better.
    auto store = workerStore(worker, Json{{"canEditOrders", true}, {"canViewPrices", true}});
    const Order held = *store->orderById(order.id);
    EXPECT_EQ(runTask(store->saveOrderPayment(held, 100.0, std::nullopt)),
              QStringLiteral("Brak uprawnień do płatności i rozliczeń zleceń."));
    // The first amount repeats the order's 500.0, so it is the cost of 99.0 that would change
    // something.
    EXPECT_EQ(runTask(store->saveOrderSettlement(held, 500.0, 99.0, 0.0, 0.0)),
              QStringLiteral("Brak uprawnień do płatności i rozliczeń zleceń."));
    EXPECT_DOUBLE_EQ(store->orderById(order.id)->amountPaid, 0.0);
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    const Json row = serverOrder(order.id, QStringLiteral("amount_paid::float8 as paid, powder_cost::float8 as cost"));
    EXPECT_DOUBLE_EQ(row.at("paid").get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(row.at("cost").get<double>(), 0.0);

    // A stage change needs no price right.
    EXPECT_EQ(runTask(store->setOrderStatus(held, OrderStatus::collected)), std::nullopt);
    EXPECT_EQ(text(serverOrder(order.id, QStringLiteral("status")).at("status")), QStringLiteral("collected"));
    store->dispose();
}

// The lock comes from the order's state, not from a missing right: the owner is refused, and so is
// a manager who holds both rights on the device and on the server.
TEST_F(TestBackendOrderCard, PaymentOfAnInvoicedOrderIsRefusedForEveryMember)
{
    const Order order = newOrder(QStringLiteral("ZL/2026/0105"));
    auto owner = ownerStoreWith(order);
    issueInvoiceFor(order.id);
    const QString invoiced =
        QStringLiteral("Zlecenie jest rozliczane fakturą. Płatność zmienisz w fakturach zlecenia.");

    EXPECT_TRUE(runTask(owner->orderHasIssuedInvoice(order.id)));
    EXPECT_EQ(runTask(owner->saveOrderPayment(order, 500.0, std::nullopt)), invoiced);
    // The settlement's costs are not the payment state.
    EXPECT_EQ(runTask(owner->saveOrderSettlement(order, 500.0, 80.0, 0.0, 0.0)), std::nullopt);
    owner->dispose();

    const Person manager = createPerson(QStringLiteral("manager"));
    addMember(m_companyId, manager, QStringLiteral("manager"),
              Json{{"can_edit_orders", true}, {"can_view_prices", true}});
    auto store = workerStore(manager, Json{{"canEditOrders", true}, {"canViewPrices", true}});
    // The invoices are the owner's: the member cannot see them, the server still refuses.
    EXPECT_FALSE(runTask(store->orderHasIssuedInvoice(order.id)));
    EXPECT_EQ(runTask(store->saveOrderPayment(*store->orderById(order.id), 500.0, QDate(2026, 3, 15))), invoiced);
    EXPECT_EQ(store->orderById(order.id)->paymentStatus, QStringLiteral("unpaid"));
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    // Nor can the member reach the same columns through a plain patch.
    try {
        // patchOrder reports a refusal by throwing, unlike the save methods above that return a
        // text. If nothing is thrown, ADD_FAILURE fails the test.
        runTask(store->patchOrder(order.id, Json{{"payment_status", "paid"}}));
        ADD_FAILURE() << "the server took a payment change of an invoiced order";
    } catch (const BackendError& error) {
        // The error code is checked too, so that a failed connection or another server error does
        // not pass for the invoice lock.
        EXPECT_TRUE(error.message().contains(QStringLiteral("order_invoiced_payment_locked")))
            << error.message().toStdString();
    }
    const Json row = serverOrder(order.id, QStringLiteral("amount_paid::float8 as paid, payment_status"));
    EXPECT_DOUBLE_EQ(row.at("paid").get<double>(), 0.0);
    EXPECT_EQ(text(row.at("payment_status")), QStringLiteral("unpaid"));
    store->dispose();
}

} // namespace
} // namespace tinctoria::test
