// The largest value the device accepts for each field of a queued change reaches the server through the queue: made
// offline, replayed in order, taken by every column and read back alike. What the server would refuse never enters
// the queue, so nothing here may be left waiting.

#include "support/CustomerAndPaintTest.h"
#include "support/RunTask.h"

#include "records/BuiltInTemplates.h"
#include "records/CoatingMeasurement.h"
#include "records/OrderTemplate.h"
#include "records/OrderWorkspace.h"
#include "records/ServerLimits.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace tinctoria::test {
namespace {

// The general ceiling for amounts, rates and kilograms, 1e308. A double tops out near 1.8e308, so
// one such value fits but the sum of two would become infinity. That is why the fields are filled
// one at a time and the second stock movement below uses a smaller figure.
constexpr double largest = limits::maxMagnitude;
// 2^31 − 1, the top of a signed 32-bit integer. It is held in 64 bits here, so the value itself is
// never at risk of wrapping on the way into the checks.
constexpr qint64 mostPieces = 2147483647;
// The largest payment whose grosze a double still holds one by one.
constexpr double largestPayment = 90071992547409.91;

// Adds one direct look into the database to the shared fixture, so that a value can be checked in
// its column without passing through the store that sent it.
class TestBackendServerLimits : public CustomerAndPaintTest {
protected:
    // Binds the id as $1 and returns the column named v from the first row, so every statement
    // passed in must alias its result as v. With no row it gives an empty Json instead of reaching
    // into an empty result, and a missing record then shows up as an ordinary mismatch with the
    // expected value.
    Json serverValue(const QString& statement, const QString& id)
    {
        const Json rows = server().sql(statement, {utf8(id)});
        return rows.empty() ? Json() : rows.at(0).at("v");
    }
};

// Two stores share the work. The first is pointed at a closed port and can only queue its changes.
// It is then disposed of, and a second store loads the same local data, signs in and sends the
// queue. Since the two share no objects, whatever arrives has also survived being saved and
// loaded. A table of rows then compares server and device against one expected value per field.
TEST_F(TestBackendServerLimits, ExtremeAcceptedValuesArriveThroughTheQueue)
{
    // Taken first, while the server can be reached: the offline store below restores this session
    // because it has no way to sign in through a closed port.
    const QString session = savedSession();
    Order order = newOrder(QStringLiteral("ZL/2026/0001"));
    OrderItem bulk;
    bulk.id = newId();
    bulk.name = QStringLiteral("Wkręty");
    bulk.quantity = mostPieces;
    bulk.areaM2 = largest;
    // The item list is replaced as a whole, so the bulk item becomes the only one on the order
    // before it is created.
    Order::Changes withBulk;
    withBulk.items = QList<OrderItem>{bulk};
    order = order.copyWith(withBulk);
    order.paintingPricePerM2 = largest;
    order.revenueGross = largest;
    // Weight has a far lower ceiling than the other amounts, with three decimals, so this row also
    // shows that the fraction survives.
    order.weightKg = 999999.999;
    order.reservedPowderKg = largest;

    // No id is set here, so the checks at the end find this item by its name, which must differ
    // from the bulk one. Its zero area leaves the sum of both areas at 1e308.
    OrderItem added;
    added.name = QStringLiteral("Podkładki");
    added.quantity = mostPieces;
    added.areaM2 = 0.0;

    Customer customer;
    customer.id = newId();
    customer.name = QStringLiteral("Hurtownia Stali");
    customer.defaultRateM2 = largest;

    // A new card, apart from the seeded one, so that a single queue both creates a powder and then
    // buys stock for it.
    Powder card;
    card.id = newId();
    card.name = QStringLiteral("Srebrny połysk");
    card.ralColor = QStringLiteral("RAL 9006");
    card.unitCost = largest;
    // 'A' is a letter of the base64 alphabet, so the text stays plausible as an encoded picture
    // while reaching the full length. Only that length is compared later.
    card.sampleImageBase64 = QString(limits::maxSampleImageChars, QLatin1Char('A'));

    CoatingMeasurement measurement;
    measurement.id = newId();
    // The letter takes two bytes in UTF-8, so 200 characters travel as 400 bytes. A limit counted
    // in bytes anywhere along the way would refuse this text.
    measurement.inspector = QString(200, QChar(0x017B)); // "Ż", one character on both sides
    measurement.device = QString(200, QLatin1Char('D'));
    measurement.notes = QString(2000, QLatin1Char('n'));
    measurement.measuredAt = Instant::fromMicrosSinceEpoch(1767225600000000LL, true);
    measurement.minimum = 0.0;
    measurement.maximum = 100000.0;
    // Every point sits exactly on the maximum set above, which tests the upper edge as inclusive,
    // and each carries a name at full length.
    for (int i = 0; i < 50; ++i)
        measurement.points.append({QString(200, QLatin1Char('p')), 100000.0});

    // The shop-floor texts at their limits, with the spaces the server trims before it counts.
    const QString location = QString(OrderWorkspace::maxLocationLength, QChar(0x017B));
    const QString holdReason = QString(OrderWorkspace::maxHoldReasonLength, QChar(0x017B));
    const QString qualityNote = QString(OrderWorkspace::maxQualityNoteLength, QLatin1Char('n'));
    Json workspaceChanges = Json::object();
    workspaceChanges["work_status"] = "hold";
    // With the extra space this text is one character over its limit and the location below is two
    // over. They pass only if trimming comes before counting, and the rows at the end expect the
    // lengths without the padding.
    workspaceChanges["hold_reason"] = json::utf8(holdReason + QStringLiteral(" "));
    workspaceChanges["location"] = json::utf8(QStringLiteral("  ") + location);
    workspaceChanges["quality_note"] = json::utf8(qualityNote);

    // A template at every limit its check on the server has, made from an example one as the owner would.
    const QList<OrderTemplate> examples = builtInOrderTemplates();
    // Takes a copy, so the example list stays as it was. The iterator is dereferenced directly,
    // which relies on the built-in examples including one that is not for wheels.
    OrderTemplate largestTemplate =
        *std::find_if(examples.begin(), examples.end(), [](const OrderTemplate& example) { return !example.wheels; });
    // A fresh id makes this a template of its own instead of one sharing the example's identity.
    largestTemplate.id = newId();
    largestTemplate.name = QString(120, QChar(0x017B));
    // The example's own lines have to go first, or the 50 added below would come on top of them
    // and exceed the count being tested.
    largestTemplate.items.clear();
    for (int i = 0; i < 50; ++i) {
        OrderItem line;
        line.name = QString(200, QChar(0x017B));
        line.quantity = 100000;
        line.areaM2 = 1000000.0;
        largestTemplate.items.append(line);
    }
    largestTemplate.dueDays = 365;

    // The card seeded by the fixture, which already holds stock. The adjustment is made on it,
    // while the purchase goes to the new card.
    const QString stockCard = m_powderId;
    {
        // Nothing listens on the closed port, so each change made in this block has to wait in the
        // queue.
        auto offline = makeStore(LocalBackend::instance().closedPortUrl());
        Json data = workshop();
        // The rights are written into the local data, since this store has no server to learn them
        // from.
        data["canEditOrders"] = true;
        data["canViewPrices"] = true;
        data["canManageCustomers"] = true;
        data["canManageInventory"] = true;
        seedDataFile(*offline, data);
        runTask(offline->backend().auth().restoreSession(session));
        // Stops the test here, because the changes below are meant to be made by a signed-in user.
        ASSERT_TRUE(offline->hasSession());

        runTask(offline->createOrder(order));
        // A copy taken before the second item is added, and passed to every later change to the
        // order. The later changes therefore start from an order without that item, and the row
        // that looks for it at the end also shows that none of them removed it.
        const Order held = *offline->orderById(order.id);
        runTask(offline->addOrderItem(held, added));
        // An empty result means the device accepted the change. In grosze the payment is
        // 9007199254740991, or 2^53 − 1.
        EXPECT_EQ(runTask(offline->saveOrderPayment(held, largestPayment, std::nullopt)), std::nullopt);
        EXPECT_EQ(runTask(offline->addCustomer(customer)), std::nullopt);
        EXPECT_EQ(runTask(offline->addPowder(card)), std::nullopt);
        EXPECT_EQ(runTask(offline->saveQualityIssue(held, QStringLiteral("Rysa"), QStringLiteral("defect"), largest,
                                                    largest)),
                  std::nullopt);
        // A movement adds to the stock the card already holds: the server sums exactly, the device in doubles, which
        // round 1e308 plus the seeded stock down to 1e308. A movement a tenth of the limit shows it arrives.
        EXPECT_EQ(runTask(offline->adjustPowderStock(*offline->powderById(stockCard), 1e307, QStringLiteral("delivery"),
                                                     QString())),
                  std::nullopt);
        // The card is looked up in the store, so the purchase has to follow the call that added
        // it. The same order must hold on replay, when the server needs the powder before its
        // delivery.
        EXPECT_EQ(runTask(offline->recordPowderPurchase(*offline->powderById(card.id), largest, 0.0, QString(),
                                                        QString(), QString())),
                  std::nullopt);
        EXPECT_EQ(runTask(offline->appendCoatingMeasurement(held, measurement)), std::nullopt);
        EXPECT_EQ(runTask(offline->saveOrderWorkspace(held, workspaceChanges, 0)), std::nullopt);
        EXPECT_EQ(runTask(offline->saveOrderTemplate(largestTemplate, false)), std::nullopt);
        // Shows that the changes really were held back and that none slipped through to a server.
        EXPECT_EQ(offline->syncStatus(), AppStore::queuedChangesNotice);
        // Closed before the second store opens the same data, so that only one of them works with
        // it at a time.
        offline->dispose();
    }

    auto online = makeStore();
    runTask(online->loadLocalData());
    // Counted after loading but before signing in, while nothing can have been sent yet.
    const qsizetype queued = online->data().pendingOperations.size();
    // One operation for each of the eleven changes above. A change that was merged, dropped or
    // split would alter the number, and it also covers the two calls whose results are not
    // checked. A change added to the block above has to be counted here too.
    EXPECT_EQ(queued, 11);
    signIn(*online);
    syncOnce(*online);
    // Stops here when something is left over, since the rows below would only repeat the same
    // failure and some of them dereference records that must exist by then.
    ASSERT_TRUE(online->data().pendingOperations.isEmpty()) << "the server refused a value the device accepted";

    // Each field on the server, and as the device read it back.
    struct Row {
        const char* field;
        QString statement;
        QString id;
        Json expected;
        // Reads the same field from the device. Left null where there is nothing on the device to
        // compare.
        std::function<Json(const AppStore&)> held;
    };
    const QString orderId = order.id;
    // Copied once after the sync. Rows about the order's own fields read this copy and ignore the
    // store they are given.
    const std::optional<Order> heldOrder = online->orderById(orderId);
    ASSERT_TRUE(heldOrder);
    // Returns a default item when the name is not found, so a lost item fails its row instead of
    // crashing the test.
    const auto itemNamed = [&heldOrder](const QString& name) {
        for (const OrderItem& item : heldOrder->items) {
            if (item.name == name)
                return item;
        }
        return OrderItem();
    };
    const auto heldTemplate = [&largestTemplate](const AppStore& store) {
        for (const OrderTemplate& held : store.data().orderTemplates) {
            if (held.id == largestTemplate.id)
                return held;
        }
        return OrderTemplate();
    };
    // Numeric columns are cast to float8 so that they compare as the doubles that were sent, and
    // long texts are compared by length. Records whose id the test does not know are reached
    // through max() over their order. Index 49 is the last of the 50 template lines, so a list cut
    // short would show. In the stock row, 1e307 + 10.0 equals 1e307 as a double, because
    // neighbouring doubles are about 1e291 apart at that size.
    const Row rows[] = {
        {"create_order: element pieces", QStringLiteral("select quantity as v from order_items where id = $1::uuid"),
         bulk.id, mostPieces, [&](const AppStore&) { return Json(itemNamed(bulk.name).quantity); }},
        {"create_order: element area",
         QStringLiteral("select area_m2::float8 as v from order_items where id = $1::uuid"), bulk.id, largest,
         [&](const AppStore&) { return Json(itemNamed(bulk.name).areaM2); }},
        {"create_order: painting price per m²",
         QStringLiteral("select painting_price_per_m2::float8 as v from orders where id = $1::uuid"), orderId, largest,
         [&](const AppStore&) { return Json(heldOrder->paintingPricePerM2); }},
        {"create_order: gross value",
         QStringLiteral("select revenue_gross::float8 as v from orders where id = $1::uuid"), orderId, largest,
         [&](const AppStore&) { return Json(heldOrder->revenueGross); }},
        {"create_order: weight", QStringLiteral("select weight_kg::float8 as v from orders where id = $1::uuid"),
         orderId, 999999.999, [&](const AppStore&) { return Json(heldOrder->weightKg.value_or(0.0)); }},
        {"create_order: reserved kilograms",
         QStringLiteral("select reserved_powder_kg::float8 as v from orders where id = $1::uuid"), orderId, largest,
         [&](const AppStore&) { return Json(heldOrder->reservedPowderKg); }},
        {"upsert order_items: pieces",
         QStringLiteral("select max(quantity) as v from order_items where order_id = $1::uuid and name = 'Podkładki'"),
         orderId, mostPieces, [&](const AppStore&) { return Json(itemNamed(added.name).quantity); }},
        {"patch_order: amount paid", QStringLiteral("select amount_paid::float8 as v from orders where id = $1::uuid"),
         orderId, largestPayment, [&](const AppStore&) { return Json(heldOrder->amountPaid); }},
        {"upsert customers: default rate",
         QStringLiteral("select default_rate_m2::float8 as v from customers where id = $1::uuid"), customer.id, largest,
         [&](const AppStore& store) { return Json(store.customerById(customer.id)->defaultRateM2); }},
        {"upsert powders: sample picture",
         QStringLiteral("select length(sample_image_base64) as v from powders where id = $1::uuid"), card.id,
         limits::maxSampleImageChars,
         [&](const AppStore& store) { return Json(store.powderById(card.id)->sampleImageBase64.size()); }},
        {"record_powder_purchase: delivered kilograms",
         QStringLiteral("select quantity_kg::float8 as v from powders where id = $1::uuid"), card.id, largest,
         [&](const AppStore& store) { return Json(store.powderById(card.id)->quantityKg); }},
        {"adjust_powder_stock_once: delivered kilograms",
         QStringLiteral("select quantity_kg::float8 as v from powders where id = $1::uuid"), stockCard, 1e307 + 10.0,
         [&](const AppStore& store) { return Json(store.powderById(stockCard)->quantityKg); }},
        {"upsert quality_issues: extra cost",
         QStringLiteral("select max(extra_cost)::float8 as v from quality_issues where order_id = $1::uuid"), orderId,
         largest, nullptr}, // the device keeps no list of quality issues
        {"append_order_coating_measurement: the whole measurement",
         QStringLiteral("select coating_measurements -> 0 ->> 'notes' as v from orders where id = $1::uuid"), orderId,
         json::utf8(measurement.notes),
         [&](const AppStore&) { return Json(json::utf8(heldOrder->coatingMeasurements.value(0).notes)); }},
        {"save_order_workspace: location",
         QStringLiteral("select char_length(location) as v from order_workspace where order_id = $1::uuid"), orderId,
         location.size(),
         [&](const AppStore& store) { return Json(store.workspaceForOrder(orderId).location.size()); }},
        {"save_order_workspace: hold reason",
         QStringLiteral("select char_length(hold_reason) as v from order_workspace where order_id = $1::uuid"), orderId,
         holdReason.size(),
         [&](const AppStore& store) { return Json(store.workspaceForOrder(orderId).holdReason.size()); }},
        {"save_order_workspace: quality note",
         QStringLiteral("select char_length(quality_note) as v from order_workspace where order_id = $1::uuid"),
         orderId, qualityNote.size(),
         [&](const AppStore& store) { return Json(store.workspaceForOrder(orderId).qualityNote.size()); }},
        {"upsert order_templates: name",
         QStringLiteral("select char_length(name) as v from order_templates where id = $1::uuid"), largestTemplate.id,
         120, [&](const AppStore& store) { return Json(heldTemplate(store).name.size()); }},
        {"upsert order_templates: lines",
         QStringLiteral("select jsonb_array_length(configuration -> 'items') as v from order_templates "
                        "where id = $1::uuid"),
         largestTemplate.id, 50, [&](const AppStore& store) { return Json(heldTemplate(store).items.size()); }},
        {"upsert order_templates: a line's name",
         QStringLiteral("select char_length(configuration -> 'items' -> 49 ->> 'name') as v from order_templates "
                        "where id = $1::uuid"),
         largestTemplate.id, 200, nullptr},
        {"upsert order_templates: a line's pieces",
         QStringLiteral("select (configuration -> 'items' -> 49 ->> 'quantity')::int as v from order_templates "
                        "where id = $1::uuid"),
         largestTemplate.id, 100000, nullptr},
        {"upsert order_templates: a line's area",
         QStringLiteral("select (configuration -> 'items' -> 49 ->> 'area_m2')::float8 as v from order_templates "
                        "where id = $1::uuid"),
         largestTemplate.id, 1000000.0, nullptr},
        {"upsert order_templates: days to the deadline",
         QStringLiteral("select (configuration ->> 'due_days')::int as v from order_templates where id = $1::uuid"),
         largestTemplate.id, 365, [&](const AppStore& store) { return Json(heldTemplate(store).dueDays); }},
    };
    for (const Row& row : rows) {
        // Names the field in any failure below. The expectations do not stop the loop, so one run
        // reports every column that went wrong.
        SCOPED_TRACE(row.field);
        EXPECT_EQ(serverValue(row.statement, row.id), row.expected);
        // An empty std::function throws when called, so rows without a device side have to be
        // skipped.
        if (row.held) {
            EXPECT_EQ(row.held(*online), row.expected);
        }
    }
    // Checked before first(), which must not be called on an empty list. Exactly one entry also
    // shows that the replay did not append the measurement twice.
    ASSERT_EQ(heldOrder->coatingMeasurements.size(), 1);
    // The row above compares only the notes, so this covers all 50 points, names and values alike.
    EXPECT_EQ(heldOrder->coatingMeasurements.first().points, measurement.points);
}

} // namespace
} // namespace tinctoria::test
