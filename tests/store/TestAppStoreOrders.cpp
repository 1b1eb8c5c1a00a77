/*
 * Follows orders through a store that works offline: creating, editing, settling, paying,
 * deleting, and adding elements and photos. The tests load data, make calls, then compare the
 * places that must agree: the held order, the queued operations and, in some tests, the saved
 * file. Refusals arrive in two ways, as a StateError from createOrder and queueOrderPhotos and as
 * a returned text from the edit, settlement, payment and delete calls. Operations are queued in
 * call order, so lastPayload speaks for the latest one; a call that queues two entries leaves its
 * second there.
 */
#include "support/OrdersFixture.h"

#include "base/Clock.h"
#include "records/OrderEdits.h"
#include "records/PickedPhoto.h"
#include "store/AppStore.h"

#include <cmath>
#include <functional>
#include <limits>

namespace tinctoria::test {
namespace {

using TestAppStoreOrders = OrdersFixture;

// One text serves a bad name, quantity or area, whether it sits on the order itself or on one of
// its items.
const QString itemsText =
    QStringLiteral("Sprawdź nazwę, ilość i powierzchnię pozycji zlecenia. Powierzchnię możesz uzupełnić później.");

QString refusalOf(AppStore& store, const Order& order)
{
    // An empty result means the order was created, so it is now held and queued.
    try {
        runTask(store.createOrder(order));
    } catch (const StateError& error) {
        return error.message();
    }
    return {};
}

TEST_F(TestAppStoreOrders, NewOrderOfflineIsShownFirstQueuedOnceAndSaved)
{
    Order older = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444440"));
    loadWithOrders({older});
    Order order = gateOrder();
    // Both amounts are set to see what the store makes of them: the powder cost is held locally
    // but left out of the payload, while a new order starts with nothing paid, whatever was passed
    // in.
    order.powderCost = 12.5;
    order.amountPaid = 99.0;

    runTask(m_store->createOrder(order));
    runTask(m_store->createOrder(order)); // the same editor state saved again

    // Two calls with the same id add one order: the older one plus the new one gives 2. The new
    // order comes first in the list.
    ASSERT_EQ(m_store->data().orders.size(), 2);
    const Order& held = m_store->data().orders.first();
    EXPECT_EQ(held.id, order.id);
    EXPECT_EQ(held.number, QStringLiteral("ZL/2026/0001"));
    EXPECT_DOUBLE_EQ(held.powderCost, 12.5);
    EXPECT_DOUBLE_EQ(held.amountPaid, 0.0);
    EXPECT_EQ(held.paymentStatus, QStringLiteral("unpaid"));
    ASSERT_EQ(held.items.size(), 1);
    EXPECT_EQ(held.items.first().name, QStringLiteral("Brama"));
    EXPECT_EQ(held.items.first().shape, QStringLiteral("manual"));
    EXPECT_FALSE(held.items.first().id.isEmpty());

    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("create_order")});
    EXPECT_EQ(m_store->syncStatus(), AppStore::queuedChangesNotice);
    const Json& payload = lastPayload();
    QStringList keys;
    for (auto it = payload.begin(); it != payload.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    // Order, items and powder reservations travel in a single entry. The list checks the key order
    // as well as the names.
    EXPECT_EQ(keys, (QStringList{"atomic", "order", "items", "topcoat_id", "topcoat_kg", "primer_id", "primer_kg"}));
    // A bare count, to notice a column that is added to or lost from the order; change it along
    // with the columns.
    EXPECT_EQ(payload["order"].size(), 42u);
    EXPECT_EQ(payload["order"].begin().key(), "id");
    EXPECT_EQ(payload["order"]["received_at"], "2026-01-01T00:00:00.000Z");
    EXPECT_EQ(payload["order"]["customer_id"], customerA.toStdString());
    EXPECT_FALSE(payload["order"].contains("powder_cost"));
    EXPECT_EQ(payload["items"][0]["id"], held.items.first().id.toStdString());
    EXPECT_EQ(payload["topcoat_id"], topcoatCard.toStdString());

    // The file holds what the store holds.
    const Json saved = readData();
    EXPECT_EQ(saved["orders"].size(), 2u);
    EXPECT_EQ(saved["orders"][0]["id"], order.id.toStdString());
    EXPECT_EQ(saved["pendingOperations"].size(), 1u);
}

TEST_F(TestAppStoreOrders, NewOrderChecksRefuseWithTheirTextAndChangeNothing)
{
    load();
    const QString walkIn = QStringLiteral("Podaj imię i telefon klienta jednorazowego.");
    const QString topcoat =
        QStringLiteral("Wybierz farbę nawierzchniową. Farba podkładowa nie może być użyta jako nawierzchniowa.");
    struct Row {
        const char* name;
        std::function<void(Order&)> change;
        QString text;
    };
    // The weight 1.2345 has four decimals where three are allowed. The infinite area needs a check
    // of its own, as it is not negative and passes a plain lower bound. Powder ids are checked
    // against the card's kind, and a clear coat id is refused when the order does not ask for a
    // clear coat.
    const Row rows[] = {
        {"blank name", [](Order& o) { o.itemName = QStringLiteral("  "); }, itemsText},
        {"no pieces", [](Order& o) { o.quantity = 0; }, itemsText},
        {"negative area", [](Order& o) { o.areaM2 = -0.5; }, itemsText},
        {"infinite area", [](Order& o) { o.areaM2 = std::numeric_limits<double>::infinity(); }, itemsText},
        {"item without pieces",
         [](Order& o) {
             // The order's own name and pieces are valid here, so the refusal comes from the item,
             // which has a name and no quantity set.
             OrderItem item;
             item.name = QStringLiteral("Słupek");
             o.items = {item};
         },
         itemsText},
        {"walk-in without phone",
         [](Order& o) {
             o.customerId.clear();
             o.walkInName = QStringLiteral("Anna");
         },
         walkIn},
        {"weight with grams fraction", [](Order& o) { o.weightKg = 1.2345; },
         QStringLiteral("Podaj prawidłową wagę zlecenia w kg (maks. 3 miejsca po przecinku).")},
        {"primer as top coat", [](Order& o) { o.reservedPowderId = primerCard; }, topcoat},
        {"clear coat as top coat", [](Order& o) { o.reservedPowderId = clearcoatCard; }, topcoat},
        {"unknown top coat", [](Order& o) { o.reservedPowderId = QStringLiteral("nope"); }, topcoat},
        {"top coat as primer", [](Order& o) { o.primerPowderId = topcoatCard; },
         QStringLiteral("Wybierz farbę podkładową. Farba nawierzchniowa nie może być użyta jako podkład.")},
        {"clear coat not ordered", [](Order& o) { o.clearcoatPowderId = clearcoatCard; },
         QStringLiteral("Wybierz lakier z kategorii Klar w magazynie.")},
    };
    for (const Row& row : rows) {
        Order order = gateOrder();
        row.change(order);
        EXPECT_EQ(refusalOf(*m_store, order), row.text) << row.name;
    }
    EXPECT_TRUE(m_store->data().orders.isEmpty());
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
}

TEST_F(TestAppStoreOrders, InternalOrderNeedsTheInternalRight)
{
    Json data = baseData();
    data["memberRole"] = "worker";
    data["canManageInternalProduction"] = false;
    load(data);
    Order order = gateOrder();
    order.isInternal = true;
    order.customerId.clear();
    EXPECT_EQ(refusalOf(*m_store, order), QStringLiteral("Brak uprawnień do produkcji własnej."));
    order.isInternal = false;
    order.customerId = customerA;
    EXPECT_EQ(refusalOf(*m_store, order), QString());
}

TEST_F(TestAppStoreOrders, NewOrderKeepsGivenItemsGivesIdsAndDropsAnUnorderedTopcoat)
{
    load();
    Order order = gateOrder();
    // gateOrder still carries a reserved powder, so the order now contradicts itself: a powder
    // without a topcoat. The store settles it by dropping both the powder and its kilograms.
    order.requiresTopcoat = false;
    OrderItem kept;
    kept.id = QStringLiteral("55555555-5555-4555-8555-555555555551");
    kept.name = QStringLiteral("Skrzydło");
    kept.quantity = 2;
    kept.areaM2 = 0.0; // the area may be filled in later
    OrderItem fresh = kept;
    fresh.id.clear();
    fresh.name = QStringLiteral("Furtka");
    Order::Changes items;
    items.items = QList<OrderItem>{kept, fresh};
    order = order.copyWith(items);

    runTask(m_store->createOrder(order));

    const Order& held = m_store->data().orders.first();
    ASSERT_EQ(held.items.size(), 2);
    EXPECT_EQ(held.items[0].id, kept.id);
    EXPECT_FALSE(held.items[1].id.isEmpty());
    EXPECT_FALSE(held.reservedPowderId.has_value());
    EXPECT_DOUBLE_EQ(held.reservedPowderKg, 0.0);
    const Json& payload = lastPayload();
    // The payload must say null and 0 as well, or the queued entry would still ask for powder for
    // a layer nobody ordered.
    EXPECT_TRUE(payload["topcoat_id"].is_null());
    EXPECT_EQ(payload["topcoat_kg"], 0.0);
    EXPECT_EQ(payload["items"][1]["id"], held.items[1].id.toStdString());
}

TEST_F(TestAppStoreOrders, EditOfWheelOrderBillsPerItemAndZeroesAreaPrices)
{
    Order wheels = gateOrder();
    wheels.isWheelRenovation = true;
    wheels.quantity = 4;
    loadWithOrders({wheels});
    OrderEdits edits;
    edits.topcoatPowderId = topcoatCard;
    edits.topcoatPowderKg = 1.0;
    // Asks for billing by area on purpose. Wheels are billed per item, so the mode is overridden
    // and the price per m² is zeroed.
    edits.paintingBillingMode = QStringLiteral("m2");
    edits.paintingPricePerM2 = 80.0;
    edits.paintingPricePerItem = 150.0;
    // The hours are kept but the rate is zeroed, so 2 * 90 = 180 stays out of the price.
    edits.sandblastingHours = 2.0;
    edits.sandblastingHourlyRate = 90.0;

    EXPECT_EQ(runTask(m_store->saveOrderEdits(wheels, edits)), std::nullopt);

    const Order held = *m_store->orderById(wheels.id);
    EXPECT_EQ(held.paintingBillingMode, QStringLiteral("item"));
    EXPECT_DOUBLE_EQ(held.paintingPricePerM2, 0.0);
    EXPECT_DOUBLE_EQ(held.paintingPricePerItem, 150.0);
    EXPECT_DOUBLE_EQ(held.sandblastingHours, 2.0);
    EXPECT_DOUBLE_EQ(held.sandblastingHourlyRate, 0.0);
    // 4 wheels * 150 = 600, with neither the 80 per m² nor the sandblasting in it.
    EXPECT_DOUBLE_EQ(held.revenueGross, 600.0);
    // Nothing about the paints changed, so only the order itself is patched.
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("patch_order")});
    const Json& changes = lastPayload()["changes"];
    // weight_kg is left out when no weight is given, and an explicit null is what clears it, as
    // the next test shows. So the number of columns depends on the edits.
    EXPECT_EQ(changes.size(), 33u); // no weight given
    EXPECT_EQ(changes["painting_billing_mode"], "item");
    EXPECT_EQ(changes["revenue_gross"], 600.0);
}

TEST_F(TestAppStoreOrders, EditReservesOnlyWhatChangedAndKeepsAbsentValues)
{
    Order order = gateOrder();
    order.notes = QStringLiteral("Ostrożnie");
    order.weightKg = 12.0;
    loadWithOrders({order});
    // Notes, weight and customer are left unset, which means keep what the order has, not erase
    // it.
    OrderEdits edits;
    edits.topcoatPowderId = topcoatCard;
    edits.topcoatPowderKg = 1.5;
    edits.paintingPricePerM2 = 50.0;

    EXPECT_EQ(runTask(m_store->saveOrderEdits(order, edits)), std::nullopt);

    EXPECT_EQ(queuedTypes(), (QStringList{QStringLiteral("patch_order"), QStringLiteral("reserve_order_powder")}));
    // The entry carries the new total of 1.5 kg, not the 0.5 kg added.
    EXPECT_EQ(lastPayload()["target_reserved_kg"], 1.5);
    const Order held = *m_store->orderById(order.id);
    EXPECT_EQ(held.notes, QStringLiteral("Ostrożnie"));
    EXPECT_EQ(held.weightKg, 12.0);
    EXPECT_EQ(held.customerId, customerA);
    EXPECT_DOUBLE_EQ(held.reservedPowderKg, 1.5);
    // 0.5 kg more of a 40 zł card.
    EXPECT_DOUBLE_EQ(held.powderCost, 20.0);
    EXPECT_DOUBLE_EQ(held.revenueGross, 200.0);

    // An absent weight means keep, so erasing one takes a separate flag.
    edits.clearWeight = true;
    EXPECT_EQ(runTask(m_store->saveOrderEdits(held, edits)), std::nullopt);
    EXPECT_FALSE(m_store->orderById(order.id)->weightKg.has_value());
    // held already reserves 1.5 kg, so this save queues no reservation and the patch is the last
    // entry; otherwise changes would not be in lastPayload.
    EXPECT_TRUE(lastPayload()["changes"]["weight_kg"].is_null());
}

TEST_F(TestAppStoreOrders, SettledOrderKeepsItsLayers)
{
    Order order = gateOrder();
    order.powderCost = 40.0;
    Json data = baseData();
    // A coating record that names the order is what marks its powders as consumed; from then on
    // the powder cost and the reserved kilograms stay as they were booked.
    CoatingRecord record;
    record.orderId = order.id;
    record.createdAt = order.receivedAt;
    data["coatingRecords"] = Json::array({record.toJson()});
    loadWithOrders({order}, data);

    OrderEdits edits;
    edits.topcoatPowderId = topcoatCard;
    edits.topcoatPowderKg = 7.0; // ignored: the reservation was consumed
    EXPECT_EQ(runTask(m_store->saveOrderEdits(order, edits)), std::nullopt);
    EXPECT_DOUBLE_EQ(m_store->orderById(order.id)->powderCost, 40.0);
    EXPECT_DOUBLE_EQ(m_store->orderById(order.id)->reservedPowderKg, 1.0);
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("patch_order")});

    edits.requiresPrimer = true;
    edits.primerPowderId = primerCard;
    EXPECT_EQ(runTask(m_store->saveOrderEdits(order, edits)),
              QStringLiteral("Farby zostały już rozliczone w magazynie. Nie można zmienić warstw po malowaniu."));
    EXPECT_EQ(m_store->data().pendingOperations.size(), 1);
}

TEST_F(TestAppStoreOrders, SettlementAndPaymentCheckAmountsAndUpdateTheOrder)
{
    Order order = gateOrder();
    order.revenueGross = 100.0;
    loadWithOrders({order});
    const QString amounts =
        QStringLiteral("Sprawdź kwoty. Kwoty muszą być nieujemne i mieć najwyżej dwa miejsca po przecinku.");
    EXPECT_EQ(runTask(m_store->saveOrderSettlement(order, 10.123, 0, 0, 0)), amounts);
    EXPECT_EQ(runTask(m_store->saveOrderSettlement(order, 10, -1, 0, 0)), amounts);
    Order gone = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444449"));
    EXPECT_EQ(runTask(m_store->saveOrderSettlement(gone, 1, 1, 1, 1)),
              QStringLiteral("Zlecenie nie jest już dostępne."));
    EXPECT_EQ(runTask(m_store->saveOrderSettlement(order, 100, 20.5, 10, 5)), std::nullopt);
    EXPECT_DOUBLE_EQ(m_store->orderById(order.id)->powderCost, 20.5);
    // The whole object is compared: a settlement touches these four columns and leaves the payment
    // columns alone.
    EXPECT_EQ(lastPayload()["changes"],
              (Json{{"revenue_gross", 100.0}, {"powder_cost", 20.5}, {"labor_cost", 10.0}, {"other_cost", 5.0}}));

    // Noon on 15 March makes a deadline of 14 March overdue and one of 15 March still open.
    Clock::setFixed(Instant::fromLocalFields(2026, 3, 15, 12));
    struct Row {
        double paid;
        std::optional<QDate> deadline;
        const char* status;
    };
    const Row rows[] = {
        {100.0, std::nullopt, "paid"},        {99.99, std::nullopt, "partial"},    {150.0, std::nullopt, "paid"},
        {0.0, QDate(2026, 3, 14), "overdue"}, {0.0, QDate(2026, 3, 15), "unpaid"}, {10.0, QDate(2026, 3, 1), "partial"},
    };
    // The rows build on the same stored order, yet each expects the status of its own amount: 0.0
    // after 150.0 gives overdue, so a payment replaces the amount and is not added to it.
    for (const Row& row : rows) {
        EXPECT_EQ(runTask(m_store->saveOrderPayment(order, row.paid, row.deadline)), std::nullopt);
        EXPECT_EQ(m_store->orderById(order.id)->paymentStatus, QString::fromLatin1(row.status)) << row.paid;
        EXPECT_EQ(lastPayload()["changes"]["payment_status"], row.status);
    }
    EXPECT_EQ(lastPayload()["changes"]["payment_due_at"], "2026-03-01");
    // 1.005 has three decimals, so it is refused rather than rounded to a whole grosz.
    EXPECT_EQ(runTask(m_store->saveOrderPayment(order, 1.005, std::nullopt)),
              QStringLiteral("Podaj nieujemną kwotę płatności, maksymalnie z dwoma miejscami po przecinku."));
    Clock::setFixed(std::nullopt);
}

TEST_F(TestAppStoreOrders, DeleteOrderChecksRightsAndRemovesItOffline)
{
    Order order = gateOrder();
    Order internal = gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444442"));
    internal.isInternal = true;
    Json data = baseData();
    data["memberRole"] = "worker";
    data["canManageInternalProduction"] = false;
    // A workspace entry belongs to an order and must go with it, or it would stay behind for an id
    // that is no longer held.
    data["orderWorkspace"] = Json::array({Json{{"order_id", order.id.toStdString()}, {"revision", 3}}});
    loadWithOrders({order, internal}, data);

    EXPECT_EQ(runTask(m_store->deleteOrder(internal)), QStringLiteral("Brak uprawnień do produkcji własnej."));
    EXPECT_EQ(runTask(m_store->deleteOrder(order)), std::nullopt);
    EXPECT_FALSE(m_store->orderById(order.id).has_value());
    EXPECT_FALSE(m_store->data().orderWorkspace.contains(order.id));
    EXPECT_EQ(lastPayload(),
              (Json{{"table", "orders"}, {"id", order.id.toStdString()}, {"company_id", companyA.toStdString()}}));
}

TEST_F(TestAppStoreOrders, CompletingTheLastAreaPricesTheOrder)
{
    Order order = gateOrder();
    order.paintingPricePerM2 = 50.0;
    OrderItem item;
    item.id = QStringLiteral("55555555-5555-4555-8555-555555555551");
    item.name = QStringLiteral("Brama");
    item.quantity = 1;
    Order::Changes changes;
    changes.items = QList<OrderItem>{item};
    order = order.copyWith(changes);
    // The item's area was not set, and the pricing below depends on the order going from an
    // incomplete area to a full one.
    ASSERT_TRUE(order.isAreaIncomplete());
    loadWithOrders({order});

    item.areaM2 = 3.0;
    runTask(m_store->saveOrderItem(order, item));

    const Order held = *m_store->orderById(order.id);
    EXPECT_DOUBLE_EQ(held.areaM2, 3.0);
    // 3 m² * 50 = 150; the test sets no VAT.
    EXPECT_DOUBLE_EQ(held.revenueGross, 150.0);
    EXPECT_EQ(queuedTypes(), (QStringList{QStringLiteral("upsert"), QStringLiteral("patch_order")}));
    EXPECT_EQ(m_store->data().pendingOperations.first().payload["data"]["area_m2"], 3.0);

    runTask(m_store->deleteOrderItem(held, item));
    EXPECT_TRUE(m_store->orderById(order.id)->items.isEmpty());
    EXPECT_EQ(lastPayload(), (Json{{"table", "order_items"}, {"id", item.id.toStdString()}}));
}

TEST_F(TestAppStoreOrders, PhotosPickedForANewOrderAreQueuedBehindEverything)
{
    const Order order = gateOrder();
    loadWithOrders({order});
    // The bytes begin with a value above 127, so a detour through text encoding could damage them
    // and fail the comparisons below.
    const PickedPhoto photo{QByteArray("\x89PNG-bytes"), QStringLiteral("PNG")};
    const QString limits = QStringLiteral("Dodaj maksymalnie 10 zdjęć JPG, PNG lub WebP, do 10 MB każde.");
    auto refusal = [this](const Order& target, const QList<PickedPhoto>& photos) {
        try {
            runTask(m_store->queueOrderPhotos(target, photos));
        } catch (const StateError& error) {
            return error.message();
        }
        return QString();
    };
    // One more than the ten allowed. The two cases after it are single photos, one with no bytes
    // and one with a type that is not accepted; the same text answers all three.
    EXPECT_EQ(refusal(order, QList<PickedPhoto>(11, photo)), limits);
    EXPECT_EQ(refusal(order, {PickedPhoto{QByteArray(), QStringLiteral("jpg")}}), limits);
    EXPECT_EQ(refusal(order, {PickedPhoto{QByteArray("x"), QStringLiteral("gif")}}), limits);
    EXPECT_EQ(refusal(gateOrder(QStringLiteral("44444444-4444-4444-8444-444444444449")), {photo}),
              QStringLiteral("Zapisz zlecenie w lakierni przed dodaniem zdjęć."));
    EXPECT_EQ(refusal(order, {photo, photo}), QString());

    ASSERT_EQ(queuedTypes(), (QStringList{QStringLiteral("upload_photo"), QStringLiteral("upload_photo")}));
    const Json& payload = lastPayload();
    EXPECT_EQ(payload["photo_type"], "received");
    EXPECT_EQ(QString::fromStdString(payload["storage_path"].get<std::string>()),
              companyA + QLatin1Char('/') + order.id + QLatin1Char('/')
                  + QString::fromStdString(payload["id"].get<std::string>()) + QStringLiteral(".png"));
    EXPECT_EQ(m_store->orderPhotoBytes().value(order.id), photo.bytes);
    EXPECT_EQ(readData()["pendingOperations"].size(), 2u);

    const QString firstId =
        QString::fromStdString(m_store->data().pendingOperations.first().payload["id"].get<std::string>());
    // The second argument names photo ids to leave out, so of the two waiting photos just the
    // second remains.
    const QList<Json> pending = m_store->pendingOrderPhotos(order.id, {firstId});
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first()["pending"], true);
    // Json holds the picture here as a binary value, not as Base64 text, so it is wrapped in a
    // QByteArray before it can be compared.
    const auto& bytes = pending.first()["local_bytes"].get_binary();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), photo.bytes);
}

TEST_F(TestAppStoreOrders, PhotoLinkWithoutSessionIsNoneAndNotCached)
{
    load();
    EXPECT_EQ(runTask(m_store->orderPhotoLink(gateOrder().id)), std::nullopt);
    // A missing link is not remembered, so a later request is not answered from the cache with the
    // empty result.
    EXPECT_TRUE(m_store->orderPhotoLinks().isEmpty());
}

} // namespace
} // namespace tinctoria::test
