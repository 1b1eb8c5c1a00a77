// The new-order editor against the local backend: an order taken in online reaches the server with its elements, one
// taken in offline waits on the device and arrives once, and a number taken on the server meanwhile leaves the
// form as it was typed. Each test ends comparing the store's orders with the server's rows.

#include "support/NewOrderBackendTest.h"
#include "support/NewOrderDialogDriver.h"

#include "records/Customer.h"
#include "records/Order.h"
#include "records/Powder.h"

#include <QDialog>

namespace tinctoria::test {
namespace {

// serverOrders() and storeOrders() describe each order with the same string, so a single map
// comparison covers ids, numbers, customers and element counts. A change to the format of one has
// to be made in the other.
class TestBackendNewOrderDialog : public NewOrderBackendTest {
protected:
    // A gate and a wicket for the register customer.
    static void fillTwoElements(NewOrderDialog* dialog)
    {
        // The first element is typed into the form's own fields, while the second is added through
        // addElement(); the form then holds just one entry in extraItems.
        typeInto(control<QLineEdit>(dialog, "order-item-name"), QStringLiteral("Brama"));
        typeInto(control<QLineEdit>(dialog, "order-area"), QStringLiteral("4"));
        addElement(dialog, QStringLiteral("Furtka"), QStringLiteral("2"), QStringLiteral("1,5"));
    }

    // {order id: "number customer items"} on the server and in the store.
    std::map<QString, QString> serverOrders()
    {
        std::map<QString, QString> rows;
        // Elements are counted in a subquery, so an order that arrived without any shows up with 0
        // instead of dropping out as it would in an inner join.
        for (const Json& row : server().sql(
                 QStringLiteral("select o.id::text, o.order_number, o.customer_id::text as customer, "
                                "(select count(*) from public.order_items i where i.order_id = o.id)::int as items "
                                "from public.orders o where o.company_id = $1::uuid"),
                 {utf8(m_companyId)}))
            rows[text(row.at("id"))] = text(row.at("order_number")) + QLatin1Char(' ') + text(row.at("customer"))
                                       + QLatin1Char(' ') + QString::number(row.at("items").get<int>());
        return rows;
    }

    static std::map<QString, QString> storeOrders(const AppStore& store)
    {
        std::map<QString, QString> rows;
        for (const Order& order : store.data().orders)
            rows[order.id] = order.number + QLatin1Char(' ') + order.customerId + QLatin1Char(' ')
                             + QString::number(order.items.size());
        return rows;
    }
};

TEST_F(TestBackendNewOrderDialog, OrderTakenInOnlineReachesTheServerWithItsElements)
{
    AppStore& store = keep(makeStore());
    seedDataFile(store, workshop());
    signIn(store);
    OpenedEditor editor = openEditor(store);
    NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    fillTwoElements(dialog);
    // The form has its order id before saving. It is read now, while the dialog is still open, and
    // used to find the order in the store and on the server.
    const QString orderId = dialog->form().orderId;

    press(dialog, "order-intake-save");
    // Saving goes on after the press returns, so the test waits for the editor to finish, for 30
    // seconds at most.
    ASSERT_TRUE(waitUntil([&] { return *editor.done; }, std::chrono::seconds(30)));

    EXPECT_EQ(snackText(*editor.page), QStringLiteral("Zlecenie zostało zapisane."));
    EXPECT_TRUE(store.data().pendingOperations.isEmpty());
    const std::optional<Order> held = store.orderById(orderId);
    ASSERT_TRUE(held);
    // An order of several elements is named after the first and the number of others, here "and 1
    // more". Its quantity is the sum: one gate and two wickets make 3.
    EXPECT_EQ(held->itemName, QStringLiteral("Brama i 1 więcej"));
    EXPECT_EQ(held->quantity, 3);
    EXPECT_TRUE(held->number.startsWith(QStringLiteral("ZL/"))) << held->number.toStdString();
    const Json items = server().sql(
        QStringLiteral("select name, quantity::int as quantity, area_m2::float8 as area from public.order_items "
                       "where order_id = $1::uuid order by name"),
        {utf8(orderId)});
    // Asserted, not just expected, because the lines below index both rows. Sorting by name puts
    // the gate first and the wicket second.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(text(items.at(0).at("name")), QStringLiteral("Brama"));
    EXPECT_EQ(text(items.at(1).at("name")), QStringLiteral("Furtka"));
    EXPECT_DOUBLE_EQ(items.at(1).at("area").get<double>(), 1.5);
    EXPECT_EQ(items.at(1).at("quantity").get<int>(), 2);
    // A refresh may still be running after the save, so the store's orders are compared only once
    // it has ended.
    ASSERT_TRUE(waitUntil([&] { return !store.refreshing(); }, std::chrono::seconds(30)));
    EXPECT_EQ(storeOrders(store), serverOrders());
}

TEST_F(TestBackendNewOrderDialog, OrderTakenInOfflineWaitsAndArrivesOnce)
{
    // The offline store points at a closed port and cannot sign in over the network, so it is
    // given a session saved beforehand.
    const QString session = savedSession();
    QString orderId;
    {
        AppStore& offline = keep(makeStore(server().closedPortUrl()));
        seedDataFile(offline, workshop());
        runTask(offline.backend().auth().restoreSession(session));
        OpenedEditor editor = openEditor(offline);
        NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
        ASSERT_NE(dialog, nullptr);
        fillTwoElements(dialog);
        orderId = dialog->form().orderId;
        press(dialog, "order-intake-save");
        ASSERT_TRUE(waitUntil([&] { return *editor.done; }, std::chrono::seconds(30)));

        EXPECT_EQ(snackText(*editor.page),
                  QStringLiteral("Zlecenie zapisano na urządzeniu. Oczekuje na synchronizację."));
        // Exactly one operation has to wait; the assertion also protects the call to first() on
        // the next line.
        ASSERT_EQ(offline.data().pendingOperations.size(), 1);
        EXPECT_EQ(offline.data().pendingOperations.first().type, QStringLiteral("create_order"));
        EXPECT_TRUE(offline.orderById(orderId).has_value());
        // The order is held on the device while the server has no row yet, which is what makes the
        // later count of one meaningful.
        EXPECT_TRUE(serverOrders().empty());
        // The refresh is left to end and the store is disposed before another store opens the same
        // data file.
        ASSERT_TRUE(waitUntil([&] { return !offline.refreshing(); }, std::chrono::seconds(30)));
        offline.dispose();
    }

    // The connection is back: the same data file, a store that reaches the server.
    AppStore& online = keep(makeStore());
    // Loaded, not seeded: the waiting order has to come from the file as the offline store left
    // it.
    runTask(online.loadLocalData());
    signIn(online);
    runTask(online.flushPendingOperations());
    // The second flush shows that an operation already delivered is not sent again: the server
    // must still hold one order.
    runTask(online.flushPendingOperations());
    EXPECT_TRUE(online.data().pendingOperations.isEmpty());
    ASSERT_EQ(serverOrders().size(), 1u);
    // The row carries the id given on the device, so the order was not recreated under a new one.
    EXPECT_EQ(serverOrders().begin()->first, orderId);
    EXPECT_EQ(storeOrders(online), serverOrders());
}

TEST_F(TestBackendNewOrderDialog, NumberTakenMeanwhileKeepsTheFormAndTheRetrySaves)
{
    AppStore& store = keep(makeStore());
    seedDataFile(store, workshop());
    signIn(store);
    OpenedEditor editor = openEditor(store);
    NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    fillTwoElements(dialog);
    // Makes the intake call answer once with PostgreSQL's unique-violation code. No stored order
    // really holds the number, so the second press can go through.
    server().failNext(1, 409, QStringLiteral("23505"),
                      QStringLiteral("duplicate key value violates unique constraint "
                                     "\"orders_company_id_order_number_key\""),
                      QStringLiteral("/rest/v1/rpc/create_order_intake"));

    press(dialog, "order-intake-save");
    auto* error = control<QLabel>(dialog, "order-intake-error");
    // The dialog stays open after a refusal, so editor.done cannot be waited for. Both conditions
    // are needed: the save has ended and its error is shown.
    ASSERT_TRUE(
        waitUntil([&] { return !dialog->form().saving && error->isVisibleTo(dialog); }, std::chrono::seconds(30)));
    EXPECT_EQ(error->text(), QStringLiteral("Numer zlecenia jest już zajęty. Ponów zapis, aby otrzymać wolny numer. "
                                            "Formularz zachowano."));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(control<QLineEdit>(dialog, "order-item-name")->text(), QStringLiteral("Brama"));
    EXPECT_EQ(dialog->form().extraItems.size(), 1);
    // A refusal by the server must not be handled like a lost connection: nothing is kept as
    // saved, stored locally or queued for later.
    EXPECT_FALSE(dialog->form().savedOrder.has_value());
    EXPECT_TRUE(store.data().orders.isEmpty());
    EXPECT_TRUE(store.data().pendingOperations.isEmpty());
    EXPECT_TRUE(serverOrders().empty());

    // Pressed again on the same dialog with nothing retyped, so the saved order comes from the
    // form that was kept.
    press(dialog, "order-intake-save");
    ASSERT_TRUE(waitUntil([&] { return *editor.done; }, std::chrono::seconds(30)));
    EXPECT_EQ(serverOrders().size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return !store.refreshing(); }, std::chrono::seconds(30)));
    EXPECT_EQ(storeOrders(store), serverOrders());
}

} // namespace
} // namespace tinctoria::test
