// Elements, quality issues and history of saved orders against the local backend: both sides agree after each
// change, the server refuses members without the right, and the history is read whole, page by page.

#include "support/LocalZone.h"
#include "support/TwoSidedStoreTest.h"

#include "base/Errors.h"
#include "orders/OrderHistory.h"
#include "records/Order.h"

#include <functional>

namespace tinctoria::test {
namespace {

// Changes elements, quality issues and history through AppStore, then compares the store's copy
// with rows read by SQL. Both sides are written as the same "name quantity area" text, so that the
// lists can be compared directly. Offline tests create the order with an online store, dispose of
// it, queue changes in a store on a closed port and let a third store send them from the shared
// data file. Stores are handed to keep() and used by reference, so leaving a block does not end
// them and dispose() is called where the next store needs the file.
class TestBackendOrderElements : public TwoSidedStoreTest {
protected:
    // The base set-up has to run first, as the insert uses its server and company id. The customer
    // must exist on the server before orders refer to it.
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        m_customerId = newId();
        server().sql(QStringLiteral("insert into public.customers (id, company_id, name) values ($1::uuid, $2::uuid, "
                                    "'Jan Kowalski')"),
                     {utf8(m_customerId), utf8(m_companyId)});
    }

    // Carries the same customer id as the row inserted in SetUp(), so an order points at one
    // customer on both sides.
    Json workshop() const
    {
        Customer customer;
        customer.id = m_customerId;
        customer.name = QStringLiteral("Jan Kowalski");
        Json data = Json::object();
        data["customers"] = Json::array({customer.toJson()});
        return data;
    }

    // Each call makes a new id, so two calls with equal values are two different elements. To
    // change an element, a test keeps the object and alters it. An area of 0.0 stands for one not
    // yet known.
    static OrderItem element(const QString& name, qint64 quantity, double area)
    {
        OrderItem item;
        item.id = generateUuid();
        item.name = name;
        item.quantity = quantity;
        item.areaM2 = area;
        item.ralColor = QStringLiteral("RAL 9005");
        return item;
    }

    // The price of 50.0 and the VAT flag are what the expected gross values rest on. The received
    // time is the start of 2026 in UTC.
    Order newOrder(const QString& number, const QList<OrderItem>& items) const
    {
        Order order;
        order.id = newId();
        order.number = number;
        order.customerId = m_customerId;
        order.receivedAt = Instant::fromMicrosSinceEpoch(1767225600000000LL, true);
        order.paintingPricePerM2 = 50.0;
        order.addVat = true;
        Order::Changes changes;
        changes.items = items;
        return order.copyWith(changes);
    }

    // Both rights are written into the data file before signing in, so the device allows element
    // changes on customer orders and on internal ones.
    AppStore& ownerStore()
    {
        AppStore& store = keep(makeStore());
        Json data = workshop();
        data["canEditOrders"] = true;
        data["canManageInternalProduction"] = true;
        seedDataFile(store, data);
        signIn(store);
        return store;
    }

    // The order's elements on the server as "name quantity area", by name.
    QStringList serverItems(const QString& orderId)
    {
        QStringList rows;
        // Quantities are read as integers and areas as doubles, as in storeItems(). QString::arg()
        // writes a double in its shortest form, so 1.0 becomes "1" and 1.5 stays "1.5".
        for (const Json& row :
             server().sql(QStringLiteral("select name, quantity, area_m2::float8 as area from public.order_items where "
                                         "order_id = $1::uuid order by name"),
                          {utf8(orderId)}))
            rows.append(QStringLiteral("%1 %2 %3")
                            .arg(text(row.at("name")))
                            .arg(row.at("quantity").get<qint64>())
                            .arg(row.at("area").get<double>()));
        return rows;
    }

    static QStringList storeItems(const AppStore& store, const QString& orderId)
    {
        QStringList rows;
        // The order is kept in a local variable: a loop over the items of the temporary returned
        // by orderById() would outlive it. The order must be in the store, as the optional is not
        // checked.
        const Order held = *store.orderById(orderId);
        for (const OrderItem& item : held.items)
            rows.append(QStringLiteral("%1 %2 %3").arg(item.name).arg(item.quantity).arg(item.areaM2));
        // This sorts the whole text by character code, while the server sorts by name in its own
        // collation. The two agree for the element names used here, which begin with different
        // plain letters; new names have to keep that.
        rows.sort();
        return rows;
    }

    double serverGross(const QString& orderId)
    {
        return server()
            .sql(QStringLiteral("select revenue_gross::float8 as gross from public.orders where id = $1::uuid"),
                 {utf8(orderId)})
            .at(0)
            .at("gross")
            .get<double>();
    }

    // New for each test and shared by the customer row, workshop() and newOrder(), which must all
    // name the same customer.
    QString m_customerId;
};

TEST_F(TestBackendOrderElements, CompletingTheLastMissingAreaSendsTheGrossValue)
{
    AppStore& store = ownerStore();
    OrderItem gate = element(QStringLiteral("Brama"), 1, 2.0);
    OrderItem wicket = element(QStringLiteral("Furtka"), 1, 0.0);
    const Order order = newOrder(QStringLiteral("ZL/2026/0101"), {gate, wicket});
    runTask(store.createOrder(order));
    // With the wicket at 0.0 the order has an element without an area. Unless that holds first,
    // the save below would not be the one that completes it.
    ASSERT_TRUE(store.orderById(order.id)->isAreaIncomplete());

    // The object keeps its id, so the save changes the existing element and does not add a third.
    wicket.areaM2 = 1.0;
    runTask(store.saveOrderItem(*store.orderById(order.id), wicket));

    // 3 m² × 50 zł with 23 % VAT.
    EXPECT_DOUBLE_EQ(serverGross(order.id), 184.5);
    EXPECT_TRUE(store.data().pendingOperations.isEmpty());
    // The values are read again after a sync, so they must also survive what the server sends
    // back.
    syncOnce(store);
    EXPECT_DOUBLE_EQ(store.orderById(order.id)->revenueGross, 184.5);
    EXPECT_DOUBLE_EQ(store.orderById(order.id)->areaM2, 3.0);
    EXPECT_EQ(storeItems(store, order.id), serverItems(order.id));
}

// The order starts with a gate and six brackets. Offline a pair of wickets is added and the gate,
// items[0], is deleted, which gives two queued operations while the server still lists the first
// two elements.
TEST_F(TestBackendOrderElements, ElementsAddedOfflineArriveOnceAndADeletedOneLeavesBothSides)
{
    const QString session = savedSession();
    const Order order = newOrder(QStringLiteral("ZL/2026/0102"), {element(QStringLiteral("Brama"), 1, 4.0),
                                                                  element(QStringLiteral("Wsporniki"), 6, 1.0)});
    {
        AppStore& online = ownerStore();
        runTask(online.createOrder(order));
        online.dispose();
    }
    AppStore& offline = keep(makeStore(server().closedPortUrl()));
    runTask(offline.loadLocalData());
    runTask(offline.backend().auth().restoreSession(session));
    // The order is fetched anew for each call, so the deletion works on the order as the addition
    // left it.
    runTask(offline.addOrderItem(*offline.orderById(order.id), element(QStringLiteral("Furtka"), 2, 1.5)));
    runTask(offline.deleteOrderItem(*offline.orderById(order.id), order.items[0]));
    EXPECT_EQ(offline.data().pendingOperations.size(), 2);
    EXPECT_EQ(serverItems(order.id).size(), 2);
    offline.dispose();

    AppStore& back = keep(makeStore());
    runTask(back.loadLocalData());
    signIn(back);
    // A second pass would expose an addition that is sent twice, as it would show as another row
    // for "Furtka".
    syncOnce(back);
    syncOnce(back);

    EXPECT_TRUE(back.data().pendingOperations.isEmpty());
    EXPECT_EQ(serverItems(order.id), (QStringList{"Furtka 2 1.5", "Wsporniki 6 1"}));
    EXPECT_EQ(storeItems(back, order.id), serverItems(order.id));
    const Order held = *back.orderById(order.id);
    // Quantities add up to 2 + 6 = 8. The area is 1.5 + 1.0 = 2.5, so an element's area counts as
    // given and is not multiplied by its quantity.
    EXPECT_EQ(held.quantity, 8);
    EXPECT_DOUBLE_EQ(held.areaM2, 2.5);
}

TEST_F(TestBackendOrderElements, AQualityIssueIsSavedAsACompanyRecordOnce)
{
    const QString session = savedSession();
    const Order order = newOrder(QStringLiteral("ZL/2026/0103"), {element(QStringLiteral("Brama"), 1, 4.0)});
    {
        AppStore& online = ownerStore();
        runTask(online.createOrder(order));
        online.dispose();
    }
    AppStore& offline = keep(makeStore(server().closedPortUrl()));
    runTask(offline.loadLocalData());
    runTask(offline.backend().auth().restoreSession(session));
    // The save succeeds offline because the issue is queued, and the sync status tells the user
    // so.
    EXPECT_EQ(runTask(offline.saveQualityIssue(order, QStringLiteral("Zacieki na krawędzi"), QStringLiteral("defect"),
                                               25.5, 0.75)),
              std::nullopt);
    EXPECT_EQ(offline.syncStatus(), AppStore::queuedChangesNotice);
    offline.dispose();

    AppStore& back = keep(makeStore());
    runTask(back.loadLocalData());
    signIn(back);
    syncOnce(back);
    syncOnce(back);

    const Json rows = server().sql(
        QStringLiteral("select issue_type, description, extra_cost::float8 as cost, extra_powder_kg::float8 as kg, "
                       "company_id::text as company from public.quality_issues where order_id = $1::uuid"),
        {utf8(order.id)});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text(rows.at(0).at("issue_type")), QStringLiteral("defect"));
    EXPECT_EQ(text(rows.at(0).at("description")), QStringLiteral("Zacieki na krawędzi"));
    EXPECT_DOUBLE_EQ(rows.at(0).at("cost").get<double>(), 25.5);
    EXPECT_DOUBLE_EQ(rows.at(0).at("kg").get<double>(), 0.75);
    // The caller passes no company, so the store has to supply it for the record.
    EXPECT_EQ(text(rows.at(0).at("company")), m_companyId);
    EXPECT_TRUE(back.data().pendingOperations.isEmpty());
}

// Each member lacks just one of the two rights and is sent to the order that needs it. Holding the
// other right must not help.
TEST_F(TestBackendOrderElements, TheServerRefusesElementChangesOfMembersWithoutTheRight)
{
    AppStore& owner = ownerStore();
    const Order order = newOrder(QStringLiteral("ZL/2026/0104"), {element(QStringLiteral("Brama"), 1, 4.0)});
    // Without a customer and marked internal, this order falls under the own-production right; the
    // first one falls under order editing.
    Order internal = newOrder(QStringLiteral("ZL/2026/0105"), {element(QStringLiteral("Regał"), 1, 2.0)});
    internal.customerId.clear();
    internal.isInternal = true;
    runTask(owner.createOrder(order));
    runTask(owner.createOrder(internal));
    // Makes sure the internal order's element reached the server. Otherwise the later comparison
    // of the server's rows before and after could hold between two empty lists.
    ASSERT_EQ(serverItems(internal.id).size(), 1);
    owner.dispose();

    struct Member {
        const char* name;
        bool editOrders;
        bool internalProduction;
        bool onInternal;
    };
    for (const Member member :
         {Member{"without order editing", false, true, false}, Member{"without own production", true, false, true}}) {
        const Person person = createPerson(QStringLiteral("worker"));
        addMember(m_companyId, person, QStringLiteral("worker"),
                  Json{{"can_edit_orders", member.editOrders},
                       {"can_manage_internal_production", member.internalProduction}});
        const Order& target = member.onInternal ? internal : order;
        const QStringList before = serverItems(target.id);

        // The device still believes in both rights, as a data file from before the change would.
        AppStore& store = keep(makeStore());
        Json data = workshop();
        data["memberRole"] = "worker";
        data["memberUserId"] = json::utf8(person.id);
        data["canEditOrders"] = true;
        data["canManageInternalProduction"] = true;
        // Both orders are put into the data file directly, so the store holds them whatever the
        // server would let this member read.
        Json orders = Json::array({order.toJson(), internal.toJson()});
        data["orders"] = orders;
        seedDataFile(store, data);
        signIn(store, person);
        // A copy taken before the attempts. It is compared with the store's order after each one,
        // to show that a refused change is undone locally as well.
        const Order held = *store.orderById(target.id);

        OrderItem changed = held.items[0];
        changed.quantity = 9;
        // The attempts are kept as functions because a task starts when it is created: each
        // request must begin inside its own EXPECT_THROW, not while the list is built. The
        // references they capture stay valid for this pass of the outer loop.
        const std::vector<std::pair<const char*, std::function<QCoro::Task<void>()>>> attempts{
            {"add", [&] { return store.addOrderItem(held, element(QStringLiteral("Nowy"), 1, 1.0)); }},
            {"save", [&] { return store.saveOrderItem(held, changed); }},
            {"delete", [&] { return store.deleteOrderItem(held, held.items[0]); }},
        };
        for (const auto& [what, attempt] : attempts) {
            const std::string label = std::string(member.name) + " / " + what;
            EXPECT_THROW(runTask(attempt()), BackendError) << label;
            EXPECT_EQ(*store.orderById(target.id), held) << label;
            // A refusal is final, so the change must not wait in the queue for another try.
            EXPECT_TRUE(store.data().pendingOperations.isEmpty()) << label;
        }
        EXPECT_EQ(serverItems(target.id), before) << member.name;
        store.dispose();
    }
}

TEST_F(TestBackendOrderElements, HistoryIsReadWholeNewestFirstWithTheSystemAsActor)
{
    AppStore& store = ownerStore();
    const Order order = newOrder(QStringLiteral("ZL/2026/0106"), {element(QStringLiteral("Brama"), 1, 4.0)});
    const Order other = newOrder(QStringLiteral("ZL/2026/0107"), {element(QStringLiteral("Furtka"), 1, 1.0)});
    runTask(store.createOrder(order));
    runTask(store.createOrder(other));
    const char* insert = "insert into public.order_activity_history (company_id, order_id, event_type, actor_name, "
                         "summary, created_at) values ($1::uuid, $2::uuid, $3, $4, $5, $6::timestamptz)";
    // The actor is passed as Json so that it can be null, which the history shows as the system.
    const auto add = [&](const QString& orderId, const char* type, const Json& actor, const char* summary,
                         const char* at) {
        server().sql(QString::fromUtf8(insert), {utf8(m_companyId), utf8(orderId), type, actor, summary, at});
    };
    // The events are inserted out of time order, so the expected order cannot come from the order
    // of insertion.
    add(order.id, "status_changed", "Anna Nowak", "Pomalowane", "2025-05-02T10:00:00Z");
    add(order.id, "payment_changed", nullptr, "paid", "2025-05-03T10:00:00Z");
    add(order.id, "note", "Piotr Lis", "Telefon do klienta", "2025-05-01T10:00:00Z");
    // Two events of the same moment must both come back, once each, whatever the page boundary.
    add(order.id, "status_changed", "Piotr Lis", "Odebrane", "2025-05-04T10:00:00Z");
    add(order.id, "note", "Anna Nowak", "Uwagi", "2025-05-04T10:00:00Z");
    add(other.id, "note", "Anna Nowak", "Inne zlecenie", "2025-05-05T10:00:00Z");

    // With pages of two, the newest-first list splits as 0-1, 2-3 and 4-5. The two events of the
    // same moment take places 1 and 2, so they fall on both sides of the first boundary.
    const QList<OrderActivity> history = runTask(fetchOrderHistory(store, order.id, 2));

    QStringList titles;
    for (const OrderActivity& event : history)
        titles.append(orderHistoryTitle(event));
    // Six are the intake event and the five added for this order. The other order's events must
    // not be among them.
    ASSERT_EQ(history.size(), 6) << titles.join(QStringLiteral(", ")).toStdString();
    // The intake event the server wrote itself is the newest.
    EXPECT_EQ(history[0].eventType, QStringLiteral("accepted"));
    EXPECT_EQ(titles.mid(3), (QStringList{"paid", "Pomalowane", "Telefon do klienta"}));
    // Events of the same moment have no fixed order between them, so these two are compared as a
    // set.
    EXPECT_EQ(QSet<QString>(titles.begin() + 1, titles.begin() + 3), (QSet<QString>{"Odebrane", "Uwagi"}));
    EXPECT_TRUE(orderHistorySubtitle(history[3]).startsWith(QStringLiteral("System Tinctoria • ")));
    EXPECT_TRUE(orderHistorySubtitle(history[4]).startsWith(QStringLiteral("Anna Nowak • ")));
    // The page size must not affect the result, so the default one has to give an equal list.
    EXPECT_EQ(runTask(fetchOrderHistory(store, order.id)), history);

    // Without a session nothing is asked.
    AppStore& signedOut = keep(makeStore());
    runTask(signedOut.loadLocalData());
    EXPECT_TRUE(runTask(fetchOrderHistory(signedOut, order.id)).isEmpty());
}

TEST_F(TestBackendOrderElements, ActivitySinceLocalMidnightGivesTheNewest250)
{
    // Sets the local zone for the whole test, as fromLocalFields() below depends on it.
    const LocalZone warsaw;
    AppStore& store = ownerStore();
    const Order order = newOrder(QStringLiteral("ZL/2026/0108"), {element(QStringLiteral("Brama"), 1, 4.0)});
    runTask(store.createOrder(order));
    // Creating the order made the server write an intake event, dated now. Left in place, it would
    // be the newest row and push out the last expected one.
    server().sql(QStringLiteral("delete from public.order_activity_history where company_id = $1::uuid"),
                 {utf8(m_companyId)});
    // Midnight of 10 June in Warsaw is 22:00 UTC the day before; one event just before it, 300 from it on.
    server().sql(QStringLiteral("insert into public.order_activity_history (company_id, order_id, event_type, "
                                "summary, created_at) select $1::uuid, $2::uuid, 'note', 'n' || n, "
                                "'2025-06-09T22:00:00Z'::timestamptz + n * interval '1 minute' "
                                "from generate_series(-1, 299) as n"),
                 {utf8(m_companyId), utf8(order.id)});
    const Instant midnight = *Instant::fromLocalFields(2025, 6, 10);

    const QList<OrderActivity> rows = runTask(store.fetchOrderActivitySince(midnight));

    // Events n0 to n299 qualify, and n-1 lies a minute too early. The newest 250 of these 300 run
    // from n299 down to n50.
    ASSERT_EQ(rows.size(), AppStore::orderActivitySinceLimit);
    EXPECT_EQ(rows.first().summary, QStringLiteral("n299"));
    EXPECT_EQ(rows.last().summary, QStringLiteral("n50"));
    EXPECT_EQ(rows.first().orderId, order.id);
    // The start is minute 299 - 60 = 239. An event exactly at the start counts, so n239 to n299
    // give 61 rows and not 60.
    const QList<OrderActivity> lastHour = runTask(store.fetchOrderActivitySince(midnight.addSecs(299 * 60 - 3600)));
    EXPECT_EQ(lastHour.size(), 61);
}

} // namespace
} // namespace tinctoria::test
