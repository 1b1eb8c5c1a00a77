// One rounding rule for the planned kilograms: the store's estimate, the paint plan of an accepted order and the
// painting that books the paint out all agree, also where rounding the product and rounding its three-decimal text
// part ways.

#include "support/OrdersFixture.h"
#include "support/RunTask.h"
#include "support/TestSupport.h"

#include "records/OrderPricing.h"
#include "records/PaintConsumption.h"

namespace tinctoria::test {
namespace {

class TestPaintKgRounding : public OrdersFixture {};

TEST_F(TestPaintKgRounding, EstimateIsTheValueOfTheThreeDecimalText)
{
    struct Row {
        qint64 quantity;
        bool wheels;
        double area;
        double kgPerM2;
        double kgPerWheel;
        double kg;
    };
    const Row rows[] = {
        {3, true, 0.0, 0.25, 0.3333, 1.0},    // 0.9999
        {1, true, 0.0, 0.25, 0.0045, 0.004},  // 0.0045 is stored just below the half
        {4, true, 9.0, 0.25, 0.3333, 1.333},  // the area plays no part for rims
        {0, false, 4.0, 0.25, 0.0, 1.0},      // nor the pieces for a general order
        {1, false, 0.0021, 0.25, 0.0, 0.001}, // 0.000525
        {1, false, 0.0019, 0.25, 0.0, 0.0},   // 0.000475
        {1, false, 2.5, 0.1234, 0.0, 0.308},  // 0.3085 stored just below the half
        {1, false, 1.0, 0.0005, 0.0, 0.001},  // a clear coat's thin norm
    };
    for (const Row& row : rows) {
        Json data = baseData();
        data["powderKgPerM2"] = row.kgPerM2;
        data["powderKgPerWheel"] = row.kgPerWheel;
        load(data);
        EXPECT_DOUBLE_EQ(m_store->estimatePowderKg(row.quantity, row.wheels, row.area), row.kg)
            << row.quantity << " " << row.area << " " << row.kgPerWheel;
        EXPECT_EQ(m_store->estimatePowderKg(row.quantity, row.wheels, row.area),
                  estimateLayerKg(row.quantity, row.wheels, row.area, row.kgPerM2, row.kgPerWheel));
    }
}

// One rim at 0.0045 kg against 0.0045 kg in stock: the plan shows no shortage, so painting must not find one.
TEST_F(TestPaintKgRounding, PlanWithoutShortageMeansPaintingHasEnough)
{
    Json data = baseData();
    data["powderKgPerWheel"] = 0.0045;
    Powder wheelPaint = card(topcoatCard, QStringLiteral("RAL 9005"), 0.0045, 40.0, false, PaintCategory::wheels);
    wheelPaint.minimumKg = 0.0;
    data["powders"] = Json::array({wheelPaint.toJson()});
    load(data);

    Order order = gateOrder();
    order.isWheelRenovation = true;
    order.paintingBillingMode = QStringLiteral("set");
    order.quantity = 1;
    order.areaM2 = 0.0;
    order.reservedPowderKg = m_store->estimatePowderKg(1, true, 0.0);
    runTask(m_store->createOrder(order));

    EXPECT_TRUE(plannedPaintUsage(order, m_store->data().powders, {}, 0.25, 0.0045).isEmpty());
    EXPECT_EQ(runTask(m_store->setOrderStatus(order, OrderStatus::painted)), std::nullopt);
    EXPECT_EQ(m_store->data().coatingRecords.size(), 1);
    EXPECT_EQ(m_store->orderById(order.id)->status, OrderStatus::painted);
}

} // namespace
} // namespace tinctoria::test
