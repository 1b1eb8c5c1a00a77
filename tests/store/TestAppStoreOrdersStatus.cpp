/*
 * Checks what a change of order status does to stock, coating records, costs and the queue while
 * the server cannot be reached. Each test loads an order, runs setOrderStatus and compares the
 * returned text, which is empty on success, with the store's data. Painting is the step that books
 * paint, and it must do so once per order; collecting passes through the release rules first. A
 * refused change has to leave the order, the stock and the queue as they were.
 */
#include "support/OrdersFixture.h"

#include "store/AppStore.h"

#include "base/Clock.h"

#include <functional>

namespace tinctoria::test {
namespace {

using TestAppStoreOrderStatus = OrdersFixture;

TEST_F(TestAppStoreOrderStatus, PaintingOfflineBooksPaintOnceAndCostsIt)
{
    Order order = gateOrder(); // 4 m² × 0.25 kg = 1 kg per layer
    order.requiresPrimer = true;
    order.primerPowderId = primerCard;
    // The reserved 0.8 kg differs from the 1 kg that the norm gives. The primer card and the 2 kg
    // in the record show that the norm decides what is booked, not the reservation.
    order.primerPowderKg = 0.8;
    loadWithOrders({order});

    EXPECT_EQ(runTask(m_store->setOrderStatus(order, OrderStatus::painted)), std::nullopt);

    EXPECT_DOUBLE_EQ(stockOf(topcoatCard), 9.0);
    EXPECT_DOUBLE_EQ(stockOf(primerCard), 4.0);
    // The order has no clear coat, so that card must stay untouched.
    EXPECT_DOUBLE_EQ(stockOf(clearcoatCard), 3.0);
    ASSERT_EQ(m_store->data().coatingRecords.size(), 1);
    EXPECT_EQ(m_store->data().coatingRecords.first().orderId, order.id);
    EXPECT_DOUBLE_EQ(m_store->data().coatingRecords.first().powderUsedKg, 2.0);
    const Order held = *m_store->orderById(order.id);
    EXPECT_EQ(held.status, OrderStatus::painted);
    EXPECT_DOUBLE_EQ(held.powderCost, 70.0);
    // Painting uses up the reservations, so both amounts drop to zero, while the card itself stays
    // assigned to the order.
    EXPECT_DOUBLE_EQ(held.reservedPowderKg, 0.0);
    EXPECT_DOUBLE_EQ(held.primerPowderKg, 0.0);
    EXPECT_EQ(held.reservedPowderId, topcoatCard);
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("complete_order_painting")});
    QStringList keys;
    for (auto it = lastPayload().begin(); it != lastPayload().end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    // The queued call carries only ids. The amounts booked locally are not part of it, so a new
    // key here means a change in what the server is sent.
    EXPECT_EQ(keys, (QStringList{"operation_id", "target_company_id", "target_order_id"}));
    EXPECT_EQ(m_store->syncStatus(), AppStore::queuedChangesNotice);

    // A second change to painted (queued behind the first on the status chain) finds the order settled.
    auto first = m_store->setOrderStatus(order, OrderStatus::accepted);
    auto second = m_store->setOrderStatus(order, OrderStatus::painted);
    EXPECT_EQ(runTask(std::move(first)), std::nullopt);
    EXPECT_EQ(runTask(std::move(second)), std::nullopt);
    EXPECT_DOUBLE_EQ(stockOf(topcoatCard), 9.0);
    EXPECT_EQ(m_store->data().coatingRecords.size(), 1);
    // Neither later change is a second painting call: an order that already has its coating record
    // gets plain patches, even when it returns to painted.
    EXPECT_EQ(queuedTypes(), (QStringList{"complete_order_painting", "patch_order", "patch_order"}));
    EXPECT_EQ(lastPayload()["changes"], (Json{{"status", "painted"}, {"collected_at", nullptr}}));
    EXPECT_EQ(readData()["coatingRecords"].size(), 1u);
}

// Both layers draw on one card, so their needs must be added up before the comparison: 5 + 5 = 10
// kg. Checking each layer alone would accept a card with only 5 kg.
TEST_F(TestAppStoreOrderStatus, OneCardForTwoLayersNeedsBothAmounts)
{
    Order order = gateOrder();
    order.areaM2 = 20.0; // 5 kg per layer
    order.requiresClearcoat = true;
    order.reservedPowderId = clearcoatCard;
    order.clearcoatPowderId = clearcoatCard;
    Json data = baseData();
    data["powders"][2]["quantityKg"] = 9.9999995; // short of 10 kg by less than the tolerance
    loadWithOrders({order}, data);

    EXPECT_EQ(runTask(m_store->setOrderStatus(order, OrderStatus::painted)), std::nullopt);
    // Taking 10 kg from 9.9999995 would leave a tiny negative stock; it must end at zero, while
    // the record keeps the full 10 kg.
    EXPECT_DOUBLE_EQ(stockOf(clearcoatCard), 0.0);
    EXPECT_DOUBLE_EQ(m_store->data().coatingRecords.first().powderUsedKg, 10.0);
}

TEST_F(TestAppStoreOrderStatus, PaintingChecksRefuseWithTheirTextAndBookNothing)
{
    // Each row makes one change to an order that could otherwise be painted. It may alter the
    // order, the loaded data or both, which is why it runs before loading.
    struct Row {
        const char* name;
        std::function<void(Order&, Json&)> change;
        QString text;
    };
    // The amounts follow from area × 0.25: 50 m² needs 12.5 kg of the 10 held, 5 m² needs 1.25 kg
    // of the 1 held, and 0.001 m² gives 0.00025 kg, which is below one gram. The wheel order has
    // an area too, but that does not replace the missing norm per wheel.
    const Row rows[] = {
        {"shortage", [](Order& o, Json&) { o.areaM2 = 50.0; },
         QStringLiteral("Za mało farby RAL 9005. Potrzeba 12.500 kg, dostępne 10.000 kg.")},
        {"shortage in grams",
         [](Order& o, Json& d) {
             o.areaM2 = 5.0;
             d["powders"][0]["quantityKg"] = 1.0;
         },
         QStringLiteral("Za mało farby RAL 9005. Potrzeba 1.250 kg, dostępne 1.000 kg.")},
        {"no top coat", [](Order& o, Json&) { o.reservedPowderId.reset(); },
         QStringLiteral("Zlecenie nie ma przypisanej farby nawierzchniowej.")},
        {"top coat gone", [](Order& o, Json&) { o.reservedPowderId = QStringLiteral("gone"); },
         QStringLiteral("Przypisana farba nie istnieje już w magazynie.")},
        {"no primer", [](Order& o, Json&) { o.requiresPrimer = true; },
         QStringLiteral("Zlecenie wymaga podkładu, ale nie ma przypisanej farby podkładowej.")},
        {"no clear coat", [](Order& o, Json&) { o.requiresClearcoat = true; },
         QStringLiteral("Zlecenie wymaga klaru. Przypisz lakier z magazynu przed malowaniem.")},
        {"clear coat card of another kind",
         [](Order& o, Json&) {
             o.requiresClearcoat = true;
             o.clearcoatPowderId = primerCard;
         },
         QStringLiteral("Wybierz lakier z kategorii Klar w magazynie.")},
        {"area missing", [](Order& o, Json&) { o.areaM2 = 0.0; },
         QStringLiteral("Uzupełnij powierzchnię elementów przed oznaczeniem jako pomalowane, aby rozliczyć zużycie "
                        "farby.")},
        {"norm below a gram", [](Order& o, Json&) { o.areaM2 = 0.001; },
         QStringLiteral("Norma daje zużycie mniejsze niż 0,001 kg. Sprawdź ustawienia lakierni.")},
        {"wheel order without norm", [](Order& o, Json&) { o.isWheelRenovation = true; },
         QStringLiteral("Właściciel musi ustawić normę kg na felgę i jedną warstwę w Ustawieniach lakierni.")},
    };
    for (const Row& row : rows) {
        // A new store for each row keeps one case's order and stock out of the next.
        m_store = makeStore();
        Order order = gateOrder();
        Json data = baseData();
        row.change(order, data);
        loadWithOrders({order}, data);
        // Read after loading because a row may set its own stock, as the one with 1 kg does.
        const double stockBefore = stockOf(topcoatCard);
        EXPECT_EQ(runTask(m_store->setOrderStatus(order, OrderStatus::painted)), row.text) << row.name;
        EXPECT_EQ(m_store->orderById(order.id)->status, OrderStatus::accepted) << row.name;
        EXPECT_DOUBLE_EQ(stockOf(topcoatCard), stockBefore) << row.name;
        EXPECT_TRUE(m_store->data().coatingRecords.isEmpty()) << row.name;
        EXPECT_TRUE(m_store->data().pendingOperations.isEmpty()) << row.name;
    }
}

// With no layer to paint, the missing norm per wheel does not matter. The order still gets a
// record, with 0 kg, and that record marks it as settled.
TEST_F(TestAppStoreOrderStatus, WheelOrderWithoutLayersGetsAnEmptyRecord)
{
    Order order = gateOrder();
    order.isWheelRenovation = true;
    order.requiresTopcoat = false;
    order.reservedPowderId.reset();
    loadWithOrders({order});
    EXPECT_EQ(runTask(m_store->setOrderStatus(order, OrderStatus::painted)), std::nullopt);
    ASSERT_EQ(m_store->data().coatingRecords.size(), 1);
    EXPECT_DOUBLE_EQ(m_store->data().coatingRecords.first().powderUsedKg, 0.0);
    EXPECT_DOUBLE_EQ(m_store->orderById(order.id)->powderCost, 0.0);
}

TEST_F(TestAppStoreOrderStatus, CollectingAppliesTheReleaseRules)
{
    Order order = gateOrder();
    order.status = OrderStatus::painted;
    const QString quality = QStringLiteral("Zatwierdź kolor, kompletność i pakowanie przed wydaniem.");
    const QString measurement = QStringLiteral("Dodaj pomiar grubości powłoki przed wydaniem.");
    struct Row {
        const char* name;
        Json policy;
        QString text;
    };
    const Row rows[] = {
        {"quality", Json{{"require_quality", true}}, quality},
        {"measurement", Json{{"require_measurement", true}}, measurement},
        // Only the server can tell whether a photo after painting exists; offline the release waits.
        {"photo", Json{{"require_photo", true}},
         QStringLiteral("Brak połączenia z serwerem. Sprawdź internet i spróbuj ponownie.")},
    };
    for (const Row& row : rows) {
        m_store = makeStore();
        Json data = baseData();
        data["orderReleasePolicy"] = row.policy;
        loadWithOrders({order}, data);
        // The quality and measurement rules can be judged from local data, so releaseBlocker names
        // them. For the photo it reports nothing, and the refusal comes only from setOrderStatus
        // when it needs the server.
        EXPECT_EQ(m_store->releaseBlocker(order),
                  row.text == quality || row.text == measurement ? std::optional<QString>(row.text) : std::nullopt)
            << row.name;
        EXPECT_EQ(runTask(m_store->setOrderStatus(order, OrderStatus::collected)), row.text) << row.name;
        EXPECT_EQ(m_store->orderById(order.id)->status, OrderStatus::painted) << row.name;
        EXPECT_TRUE(m_store->data().pendingOperations.isEmpty()) << row.name;
    }

    m_store = makeStore();
    // This many microseconds is midnight UTC on 1 January 2026, which the payload must carry as
    // text with milliseconds. The fixed time is cleared right after the change that uses it.
    Clock::setFixed(Instant::fromMicrosSinceEpoch(1767225600000000LL, true));
    loadWithOrders({order});
    EXPECT_EQ(runTask(m_store->setOrderStatus(order, OrderStatus::collected)), std::nullopt);
    Clock::setFixed(std::nullopt);
    EXPECT_EQ(m_store->orderById(order.id)->status, OrderStatus::collected);
    EXPECT_EQ(lastPayload()["changes"], (Json{{"status", "collected"}, {"collected_at", "2026-01-01T00:00:00.000Z"}}));

    // Back to accepted clears the collection time and books nothing back.
    EXPECT_EQ(runTask(m_store->setOrderStatus(order, OrderStatus::accepted)), std::nullopt);
    EXPECT_FALSE(m_store->orderById(order.id)->collectedAt.has_value());
    EXPECT_EQ(lastPayload()["changes"], (Json{{"status", "accepted"}, {"collected_at", nullptr}}));
}

// The store is loaded without this order. The caller's complete copy is not enough: the id has to
// be among the held orders.
TEST_F(TestAppStoreOrderStatus, UnknownOrderFails)
{
    load();
    EXPECT_EQ(runTask(m_store->setOrderStatus(gateOrder(), OrderStatus::accepted)),
              QStringLiteral("Zlecenie nie jest już dostępne."));
}

} // namespace
} // namespace tinctoria::test
