// Stock operations on a store whose server cannot be reached: the checks and their texts, the queued payloads and
// the lists as the operations leave them.

#include "support/OrdersFixture.h"

#include "base/Errors.h"
#include "store/AppStore.h"
#include "store/QueuedRecordTables.h"

#include <limits>

namespace tinctoria::test {
namespace {

using TestAppStoreStock = OrdersFixture;

// The single text for each refused movement, whether the sign, the amount, the resulting stock or
// the kind is at fault.
const QString movementText = QStringLiteral("Nieprawidłowa ilość lub rodzaj ruchu magazynowego.");

// A card holding exactly 2 kg, next to the fixture's three.
const QString smallCard = QStringLiteral("33333333-3333-4333-8333-333333333334");

// One movement applied to the 2 kg card. An empty leftKg turns the row into a refusal, which sends
// the test down its other branch.
struct MovementRow {
    const char* name;
    const char* kind;
    double delta;
    std::optional<double> leftKg; // none: refused with the movement text
};
void PrintTo(const MovementRow& row, std::ostream* os) { *os << row.name; }

// Combines the fixture with WithParamInterface and not with TestWithParam. The latter derives from
// testing::Test itself, and together with the fixture that would give the class two Test bases.
class TestAppStoreStockMovement : public OrdersFixture, public ::testing::WithParamInterface<MovementRow> {};

TEST_P(TestAppStoreStockMovement, MovementIsCheckedThenQueuedAndBooked)
{
    // The card is added to the data before loading, so the store knows it from its file and no
    // queued operation is left over from creating it.
    Json data = baseData();
    data["powders"].push_back(
        card(smallCard, QStringLiteral("RAL 3000"), 2.0, 30.0, false, PaintCategory::powder).toJson());
    load(data);
    const MovementRow& row = GetParam();
    const Powder held = *m_store->powderById(smallCard);
    const std::optional<QString> result =
        runTask(m_store->adjustPowderStock(held, row.delta, QString::fromLatin1(row.kind), QStringLiteral("Notatka")));
    // A refusal must leave no trace: nothing is queued and the stock stays at 2 kg. Changing
    // either one without the other would let the device and the server drift apart.
    if (!row.leftKg) {
        EXPECT_EQ(result, movementText);
        EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
        EXPECT_DOUBLE_EQ(stockOf(smallCard), 2.0);
        return;
    }
    EXPECT_EQ(result, std::nullopt);
    EXPECT_DOUBLE_EQ(stockOf(smallCard), *row.leftKg);
    ASSERT_EQ(queuedTypes(), QStringList{QStringLiteral("adjust_powder_stock_once")});
    const Json& payload = lastPayload();
    // The keys are collected in the order the payload holds them, so the comparison fixes their
    // order as well as their names, and an extra key would fail it too.
    QStringList keys;
    for (auto it = payload.begin(); it != payload.end(); ++it)
        keys.append(json::qstr(it.key()));
    EXPECT_EQ(keys, (QStringList{"operation_id", "target_company_id", "target_powder_id", "delta_kg", "movement_kind",
                                 "movement_note"}));
    EXPECT_EQ(payload["target_company_id"], companyA.toStdString());
    EXPECT_EQ(payload["target_powder_id"], smallCard.toStdString());
    EXPECT_EQ(payload["delta_kg"], row.delta);
    EXPECT_EQ(payload["movement_kind"], row.kind);
    EXPECT_EQ(payload["movement_note"], "Notatka");
    // The id is generated for each movement and cannot be known beforehand, so only its length,
    // that of a hyphenated UUID, is checked.
    EXPECT_EQ(payload["operation_id"].get<std::string>().size(), 36u);
}

// The kind fixes the sign: deliveries and returns must be positive and losses negative, while a
// correction may go either way but not be zero. The stock may reach exactly zero: 2.0 - 2.0 is
// booked, whereas a correction of -2.001 is refused. NaN and infinity are refused even for a
// delivery, where infinity has the right sign.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestAppStoreStockMovement,
    ::testing::Values(MovementRow{"DeliveryAdds", "delivery", 1.5, 3.5},
                      MovementRow{"ReturnAdds", "return", 0.25, 2.25}, MovementRow{"LossTakes", "loss", -0.5, 1.5},
                      MovementRow{"CorrectionToZero", "correction", -2.0, 0.0},
                      MovementRow{"CorrectionUp", "correction", 1.0, 3.0},
                      MovementRow{"CorrectionBelowZero", "correction", -2.001, std::nullopt},
                      MovementRow{"LossWithPositiveDelta", "loss", 1.0, std::nullopt},
                      MovementRow{"DeliveryWithNegativeDelta", "delivery", -1.0, std::nullopt},
                      MovementRow{"ReturnWithNegativeDelta", "return", -1.0, std::nullopt},
                      MovementRow{"ZeroKilograms", "correction", 0.0, std::nullopt},
                      MovementRow{"NotANumber", "delivery", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
                      MovementRow{"Infinite", "delivery", std::numeric_limits<double>::infinity(), std::nullopt},
                      MovementRow{"UnknownKind", "gift", 1.0, std::nullopt}),
    [](const ::testing::TestParamInfo<MovementRow>& info) { return std::string(info.param.name); });

TEST_F(TestAppStoreStock, MovementOfACardNoLongerHeldIsRefused)
{
    load();
    // Built by hand and never loaded. The store must look the card up by its id in its own list
    // and not rely on the object it is given, which here claims to hold 2 kg.
    Powder gone = card(smallCard, QStringLiteral("RAL 3000"), 2.0, 30.0, false, PaintCategory::powder);
    const std::optional<QString> result =
        runTask(m_store->adjustPowderStock(gone, 1.0, QStringLiteral("delivery"), {}));
    EXPECT_EQ(result, QStringLiteral("Ta farba nie jest już dostępna w magazynie."));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
}

TEST_F(TestAppStoreStock, PurchaseAveragesTheUnitCostByQuantity)
{
    Json data = baseData();
    data["powders"].push_back(
        card(smallCard, QStringLiteral("RAL 3000"), 10.0, 30.0, false, PaintCategory::powder).toJson());
    load(data);
    const Powder held = *m_store->powderById(smallCard);
    EXPECT_EQ(runTask(m_store->recordPowderPurchase(held, 10.0, 20.0, QStringLiteral("  Hurtownia "),
                                                    QStringLiteral(" FV/1 "), QStringLiteral(" faktura.pdf "))),
              std::nullopt);
    EXPECT_DOUBLE_EQ(stockOf(smallCard), 20.0);
    // The old stock is worth 10 * 30 = 300 and the delivery 10 * 20 = 200. Together 500 over 20 kg
    // gives 25.
    EXPECT_DOUBLE_EQ(m_store->powderById(smallCard)->unitCost, 25.0);
    ASSERT_EQ(queuedTypes(), QStringList{QStringLiteral("record_powder_purchase")});
    Json expected = lastPayload();
    // The payload carries the delivery's own quantity and price, not the new total of 20 kg or the
    // average of 25 that the device shows. The three texts are sent without their outer spaces.
    EXPECT_EQ(expected["delivered_quantity_kg"], 10.0);
    EXPECT_EQ(expected["purchase_unit_cost"], 20.0);
    EXPECT_EQ(expected["supplier_name"], "Hurtownia");
    EXPECT_EQ(expected["invoice_number"], "FV/1");
    EXPECT_EQ(expected["source_filename"], "faktura.pdf");

    const QString refused = QStringLiteral("Ilość musi być dodatnia, a cena nie może być ujemna.");
    // A quantity of zero fails because it must be above zero, and -0.01 is the smallest step below
    // the lowest permitted price. Neither call may add to the queue, so its size stays at one.
    EXPECT_EQ(runTask(m_store->recordPowderPurchase(held, 0.0, 20.0, {}, {}, {})), refused);
    EXPECT_EQ(runTask(m_store->recordPowderPurchase(held, 1.0, -0.01, {}, {}, {})), refused);
    EXPECT_EQ(m_store->data().pendingOperations.size(), 1);
    // A purchase at no cost is a purchase.
    EXPECT_EQ(runTask(m_store->recordPowderPurchase(held, 5.0, 0.0, {}, {}, {})), std::nullopt);
    // 20 kg at 25.0 and 5 kg at 0.0 are worth 500 together, and 500 / 25 kg = 20.0. The free
    // delivery lowers the average.
    EXPECT_DOUBLE_EQ(m_store->powderById(smallCard)->unitCost, 20.0);
}

TEST_F(TestAppStoreStock, CardsKeepTheirRalOrderAndAnUpdatedCardDeletedElsewhereIsNotAddedBack)
{
    load();
    Powder added = card(smallCard, QStringLiteral("RAL 1000"), 1.0, 10.0, false, PaintCategory::powder);
    EXPECT_EQ(runTask(m_store->addPowder(added)), std::nullopt);
    QStringList rals;
    for (const Powder& powder : m_store->data().powders)
        rals.append(powder.ralColor);
    // The new card appears between "Klar" and "RAL 7035" and not at the end: adding keeps the list
    // sorted.
    EXPECT_EQ(rals, (QStringList{"Klar", "RAL 1000", "RAL 7035", "RAL 9005"}));
    // The queued row is what powderToRow gives for the same card, and it includes the company id,
    // which the caller did not supply.
    EXPECT_EQ(lastPayload(), (Json{{"table", "powders"}, {"data", m_store->powderToRow(added)}}));
    EXPECT_EQ(lastPayload()["data"]["company_id"], companyA.toStdString());

    added.ralColor = QStringLiteral("RAL 9999");
    EXPECT_EQ(runTask(m_store->updatePowder(added)), std::nullopt);
    // The id is unchanged but the new colour sorts after "RAL 9005", so the updated card moves to
    // the end. An update must sort again and not merely overwrite the old place.
    EXPECT_EQ(m_store->data().powders.last().id, smallCard);

    EXPECT_EQ(runTask(m_store->deletePowder(added)), std::nullopt);
    // A deletion names just the table and the id; no other column of the card is queued.
    EXPECT_EQ(lastPayload(), (Json{{"table", "powders"}, {"id", smallCard.toStdString()}}));
    EXPECT_FALSE(m_store->powderById(smallCard).has_value());

    // The card is no longer held, as if it had been deleted elsewhere while a form was still open.
    // The write is queued all the same, which makes the fourth operation, but the card must not
    // reappear in the local list.
    EXPECT_EQ(runTask(m_store->updatePowder(added)), std::nullopt);
    EXPECT_EQ(queuedTypes(), (QStringList{"upsert", "upsert", "delete", "upsert"}));
    EXPECT_FALSE(m_store->powderById(smallCard).has_value());
    EXPECT_EQ(m_store->data().powders.size(), 3);
}

TEST_F(TestAppStoreStock, SuppliersAreSentTrimmedAndKeptInTheirOrder)
{
    load();
    PaintSupplier paint;
    paint.id = QStringLiteral("ps-1");
    paint.name = QStringLiteral(" Tiger ");
    paint.phone = QStringLiteral(" 600 100 200 ");
    EXPECT_EQ(runTask(m_store->savePaintSupplier(paint)), std::nullopt);
    EXPECT_EQ(lastPayload()["table"], "paint_suppliers");
    // Trimming applies to the row that is sent. The local list keeps the text as typed, and that
    // also decides the sorting below.
    EXPECT_EQ(lastPayload()["data"]["name"], "Tiger");
    EXPECT_EQ(lastPayload()["data"]["phone"], "600 100 200");
    EXPECT_EQ(m_store->data().paintSuppliers, QList<PaintSupplier>{paint}); // held as given
    PaintSupplier other = paint;
    other.id = QStringLiteral("ps-2");
    other.name = QStringLiteral("Akzo");
    EXPECT_EQ(runTask(m_store->savePaintSupplier(other)), std::nullopt);
    EXPECT_EQ(m_store->data().paintSuppliers.first().id, QStringLiteral("ps-1")); // " Tiger" < "Akzo" by code unit
    EXPECT_EQ(runTask(m_store->deletePaintSupplier(paint)), std::nullopt);
    EXPECT_EQ(lastPayload(), (Json{{"table", "paint_suppliers"}, {"id", "ps-1"}}));
    EXPECT_EQ(m_store->data().paintSuppliers, QList<PaintSupplier>{other});

    QStringList names;
    // The order of saving differs from the order expected below, so the list has to be sorted as
    // records arrive. The preferred supplier leads although "zz" sorts last, and "Zeta" precedes
    // "alfa" because upper-case letters have lower code units.
    for (const auto& [id, name, preferred] :
         {std::tuple{"w1", "alfa", false}, std::tuple{"w2", "Zeta", false}, std::tuple{"w3", "zz preferowany", true}}) {
        WorkshopSupplier supplier;
        supplier.id = QString::fromLatin1(id);
        supplier.name = QString::fromLatin1(name);
        supplier.category = QStringLiteral(" Gaz ");
        supplier.notes = QStringLiteral(" uwagi ");
        supplier.preferred = preferred;
        EXPECT_EQ(runTask(m_store->saveWorkshopSupplier(supplier)), std::nullopt);
    }
    for (const WorkshopSupplier& supplier : m_store->data().workshopSuppliers)
        names.append(supplier.name);
    EXPECT_EQ(names, (QStringList{"zz preferowany", "Zeta", "alfa"}));
    // The last payload belongs to the third supplier. Its category is sent exactly as given,
    // spaces included, while its notes are trimmed.
    EXPECT_EQ(lastPayload()["data"]["category"], " Gaz ");
    EXPECT_EQ(lastPayload()["data"]["notes"], "uwagi");
    EXPECT_EQ(runTask(m_store->deleteWorkshopSupplier(m_store->data().workshopSuppliers.first())), std::nullopt);
    EXPECT_EQ(m_store->data().workshopSuppliers.size(), 2);
}

TEST_F(TestAppStoreStock, PurchaseOrderSavedTwiceIsHeldOnceAtTheTop)
{
    load();
    PowderPurchaseOrder first;
    first.id = QStringLiteral("po-1");
    first.supplierId = QStringLiteral("ps-1");
    first.quantityKg = 25;
    first.notes = QStringLiteral(" pilne ");
    first.createdAt = *Instant::parseIso(u"2026-02-01T09:30:00.000Z");
    // Copies every field including the creation time, so the two orders cannot be told apart by
    // date.
    PowderPurchaseOrder second = first;
    second.id = QStringLiteral("po-2");
    EXPECT_EQ(runTask(m_store->savePowderPurchaseOrder(first)), std::nullopt);
    EXPECT_EQ(runTask(m_store->savePowderPurchaseOrder(second)), std::nullopt);
    // At this point po-2 is at the top. Saving po-1 again must replace the old entry and move it
    // to the front, leaving two entries and not three. With equal dates, the position can only
    // come from the saving.
    first.status = QStringLiteral("sent");
    EXPECT_EQ(runTask(m_store->savePowderPurchaseOrder(first)), std::nullopt);
    ASSERT_EQ(m_store->data().powderPurchaseOrders.size(), 2);
    EXPECT_EQ(m_store->data().powderPurchaseOrders[0], first);
    EXPECT_EQ(m_store->data().powderPurchaseOrders[1].id, QStringLiteral("po-2"));
    const Json& row = lastPayload()["data"];
    EXPECT_EQ(row["notes"], "pilne");
    EXPECT_EQ(row["status"], "sent");
    // The time is written in the same form it was parsed from, with milliseconds and a "Z".
    EXPECT_EQ(row["created_at"], "2026-02-01T09:30:00.000Z");
    // No powder was chosen for this order; the column is sent as null and not left out.
    EXPECT_TRUE(row["powder_id"].is_null());
}

// The card's other columns are written without its quantity, which only stock movements change: a delivery booked on
// another device meanwhile stays on the server, and the held card keeps the quantity the store knows.
TEST_F(TestAppStoreStock, AnUpdatedCardIsWrittenWithoutItsQuantity)
{
    load();
    Powder edited = *m_store->powderById(topcoatCard);
    // The edited copy claims 0.5 kg while the store holds 10 kg. That figure must neither be sent
    // nor change the held card, whereas the minimum and the name are taken over.
    edited.quantityKg = 0.5;
    edited.minimumKg = 3;
    edited.name = QStringLiteral("Nowa nazwa");
    EXPECT_EQ(runTask(m_store->updatePowder(edited)), std::nullopt);
    const Json& row = lastPayload()["data"];
    EXPECT_FALSE(row.contains("quantity_kg"));
    EXPECT_EQ(row["minimum_kg"], 3.0);
    EXPECT_EQ(row["product_name"], "Nowa nazwa");
    EXPECT_DOUBLE_EQ(stockOf(topcoatCard), 10.0);
    EXPECT_EQ(m_store->powderById(topcoatCard)->name, QStringLiteral("Nowa nazwa"));
    // A new card carries its starting quantity.
    Powder added = card(smallCard, QStringLiteral("RAL 1000"), 7.0, 10.0, false, PaintCategory::powder);
    EXPECT_EQ(runTask(m_store->addPowder(added)), std::nullopt);
    EXPECT_EQ(lastPayload()["data"]["quantity_kg"], 7.0);
}

TEST_F(TestAppStoreStock, StocktakeNeedsTheInventoryAndThePricesRight)
{
    // An owner passes with both rights switched off, but nobody passes without a company. Other
    // roles need both rights together, and "manager" gets no exception: inventory without prices
    // is refused.
    const struct {
        const char* role;
        bool company;
        bool inventory;
        bool prices;
        bool allowed;
    } cases[] = {{"owner", true, false, false, true},  {"owner", false, true, true, false},
                 {"worker", true, true, true, true},   {"manager", true, true, false, false},
                 {"worker", true, false, true, false}, {"worker", false, true, true, false}};
    for (const auto& c : cases) {
        // Each case gets a new store, so nothing loaded for the previous one remains. The old
        // store is disposed before it is replaced.
        m_store->dispose();
        m_store = makeStore();
        Json data = baseData();
        data["memberRole"] = c.role;
        // The key is removed entirely, which is how a data file without a company is represented
        // here.
        if (!c.company)
            data.erase("companyId");
        data["canManageInventory"] = c.inventory;
        data["canViewPrices"] = c.prices;
        load(data);
        EXPECT_EQ(m_store->canAccessStocktake(), c.allowed)
            << c.role << " company " << c.company << " inventory " << c.inventory << " prices " << c.prices;
    }
}

TEST(TestQueuedRecordTables, OnlyTheTablesTheStoreQueues)
{
    for (const char* table : {"customers", "powders", "orders", "order_items", "quality_issues", "paint_suppliers",
                              "workshop_suppliers", "powder_purchase_orders", "applicators"})
        EXPECT_TRUE(isQueuedUpsertTable(QString::fromLatin1(table))) << table;
    for (const char* table : {"customers", "powders", "orders", "order_items", "paint_suppliers", "workshop_suppliers",
                              "powder_purchase_orders", "applicators"})
        EXPECT_TRUE(isQueuedDeleteTable(QString::fromLatin1(table))) << table;
    // Names must match exactly: the capital in "Powders" and the trailing space in "powders " are
    // enough to be refused, and so is an empty name.
    for (const char* table : {"company_members", "companies", "inventory_movements", "Powders", "powders ", ""}) {
        EXPECT_FALSE(isQueuedUpsertTable(QString::fromLatin1(table))) << table;
        EXPECT_FALSE(isQueuedDeleteTable(QString::fromLatin1(table))) << table;
    }
    // The one difference between the two lists: quality issues may be queued for writing but not
    // for deletion.
    EXPECT_FALSE(isQueuedDeleteTable(QStringLiteral("quality_issues")));
}

// A data file is outside input: a queued write naming a table the device never queues is not sent anywhere (the
// server here cannot be reached, so a sent one fails as a network error) and stays at the front of the queue.
TEST_F(TestAppStoreStock, AQueuedWriteToAnotherTableIsNotReplayed)
{
    // The last case is the control. It has the same shape as the first but names a permitted
    // table, so its getting as far as the network shows that the table name alone stops the
    // others.
    const struct {
        const char* type;
        Json payload;
        bool sent;
    } cases[] = {
        {"delete", Json{{"table", "company_members"}, {"id", "x"}}, false},
        {"upsert", Json{{"table", "companies"}, {"data", Json{{"id", "x"}}}}, false},
        {"upsert", Json{{"table", "inventory_movements"}, {"data", Json{{"id", "x"}}}}, false},
        {"delete", Json{{"table", "powders"}, {"id", "x"}}, true},
    };
    for (const auto& c : cases) {
        m_store->dispose();
        m_store = makeStore();
        Json data = baseData();
        data["pendingOperations"] = Json::array({Json{
            {"id", "op-1"}, {"type", c.type}, {"payload", c.payload}, {"createdAt", "2026-03-01T10:00:00.000Z"}}});
        load(data);
        // The store is signed in so that a missing session cannot be what holds the queue back.
        signIn(*m_store);
        // Loading keeps the operation even when its table is unknown. The table is judged later,
        // when the queue is replayed.
        ASSERT_EQ(m_store->data().pendingOperations.size(), 1);
        const std::string table = c.payload["table"].get<std::string>();
        // The two failures are told apart by type: StateError means the table was refused before
        // sending, and the general handler after it takes the network failure of a write that was
        // sent. The narrower handler must stay first.
        try {
            runTask(m_store->flushPendingOperations());
            ADD_FAILURE() << table << ": the replay went through";
        } catch (const StateError& error) {
            EXPECT_FALSE(c.sent) << table;
            EXPECT_EQ(error.message(),
                      QString(QStringLiteral("Nieznana tabela operacji offline: ") + QString::fromStdString(table)));
        } catch (const std::exception&) {
            EXPECT_TRUE(c.sent) << table;
        }
        // Either way the operation is still queued: a refused or failed write is not silently
        // dropped.
        EXPECT_EQ(m_store->data().pendingOperations.size(), 1) << table;
    }
}

} // namespace
} // namespace tinctoria::test
