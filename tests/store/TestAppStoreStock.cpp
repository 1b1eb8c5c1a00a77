// Stock operations on a store whose server cannot be reached: the checks and their texts, the queued payloads and
// the lists as the operations leave them.

#include "support/OrdersFixture.h"

#include "store/AppStore.h"

#include <limits>

namespace tinctoria::test {
namespace {

using TestAppStoreStock = OrdersFixture;

const QString movementText = QStringLiteral("Nieprawidłowa ilość lub rodzaj ruchu magazynowego.");

// A card holding exactly 2 kg, next to the fixture's three.
const QString smallCard = QStringLiteral("33333333-3333-4333-8333-333333333334");

struct MovementRow {
    const char* name;
    const char* kind;
    double delta;
    std::optional<double> leftKg; // none: refused with the movement text
};
void PrintTo(const MovementRow& row, std::ostream* os) { *os << row.name; }

class TestAppStoreStockMovement : public OrdersFixture, public ::testing::WithParamInterface<MovementRow> {};

TEST_P(TestAppStoreStockMovement, MovementIsCheckedThenQueuedAndBooked)
{
    Json data = baseData();
    data["powders"].push_back(
        card(smallCard, QStringLiteral("RAL 3000"), 2.0, 30.0, false, PaintCategory::powder).toJson());
    load(data);
    const MovementRow& row = GetParam();
    const Powder held = *m_store->powderById(smallCard);
    const std::optional<QString> result =
        runTask(m_store->adjustPowderStock(held, row.delta, QString::fromLatin1(row.kind), QStringLiteral("Notatka")));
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
    EXPECT_EQ(payload["operation_id"].get<std::string>().size(), 36u);
}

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
    EXPECT_DOUBLE_EQ(m_store->powderById(smallCard)->unitCost, 25.0);
    ASSERT_EQ(queuedTypes(), QStringList{QStringLiteral("record_powder_purchase")});
    Json expected = lastPayload();
    EXPECT_EQ(expected["delivered_quantity_kg"], 10.0);
    EXPECT_EQ(expected["purchase_unit_cost"], 20.0);
    EXPECT_EQ(expected["supplier_name"], "Hurtownia");
    EXPECT_EQ(expected["invoice_number"], "FV/1");
    EXPECT_EQ(expected["source_filename"], "faktura.pdf");

    const QString refused = QStringLiteral("Ilość musi być dodatnia, a cena nie może być ujemna.");
    EXPECT_EQ(runTask(m_store->recordPowderPurchase(held, 0.0, 20.0, {}, {}, {})), refused);
    EXPECT_EQ(runTask(m_store->recordPowderPurchase(held, 1.0, -0.01, {}, {}, {})), refused);
    EXPECT_EQ(m_store->data().pendingOperations.size(), 1);
    // A purchase at no cost is a purchase.
    EXPECT_EQ(runTask(m_store->recordPowderPurchase(held, 5.0, 0.0, {}, {}, {})), std::nullopt);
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
    EXPECT_EQ(rals, (QStringList{"Klar", "RAL 1000", "RAL 7035", "RAL 9005"}));
    EXPECT_EQ(lastPayload(), (Json{{"table", "powders"}, {"data", m_store->powderToRow(added)}}));
    EXPECT_EQ(lastPayload()["data"]["company_id"], companyA.toStdString());

    added.ralColor = QStringLiteral("RAL 9999");
    EXPECT_EQ(runTask(m_store->updatePowder(added)), std::nullopt);
    EXPECT_EQ(m_store->data().powders.last().id, smallCard);

    EXPECT_EQ(runTask(m_store->deletePowder(added)), std::nullopt);
    EXPECT_EQ(lastPayload(), (Json{{"table", "powders"}, {"id", smallCard.toStdString()}}));
    EXPECT_FALSE(m_store->powderById(smallCard).has_value());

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
    PowderPurchaseOrder second = first;
    second.id = QStringLiteral("po-2");
    EXPECT_EQ(runTask(m_store->savePowderPurchaseOrder(first)), std::nullopt);
    EXPECT_EQ(runTask(m_store->savePowderPurchaseOrder(second)), std::nullopt);
    first.status = QStringLiteral("sent");
    EXPECT_EQ(runTask(m_store->savePowderPurchaseOrder(first)), std::nullopt);
    ASSERT_EQ(m_store->data().powderPurchaseOrders.size(), 2);
    EXPECT_EQ(m_store->data().powderPurchaseOrders[0], first);
    EXPECT_EQ(m_store->data().powderPurchaseOrders[1].id, QStringLiteral("po-2"));
    const Json& row = lastPayload()["data"];
    EXPECT_EQ(row["notes"], "pilne");
    EXPECT_EQ(row["status"], "sent");
    EXPECT_EQ(row["created_at"], "2026-02-01T09:30:00.000Z");
    EXPECT_TRUE(row["powder_id"].is_null());
}

} // namespace
} // namespace tinctoria::test
