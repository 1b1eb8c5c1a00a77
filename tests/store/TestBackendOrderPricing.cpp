// A priced order built from the new-order pricing, created against the local backend: prices, VAT and the paint
// reservations arrive on the server as the device holds them, and a paint that left the stock saves nothing.

#include "support/TwoSidedStoreTest.h"

#include "orders/NewOrderPricingToOrder.h"
#include "orders/PricingPaintPlan.h"
#include "records/Order.h"
#include "records/Powder.h"

namespace tinctoria::test {
namespace {

// Seeds one customer and two paints twice, into the server by SQL and into the device's data file
// as JSON, so both sides begin with equal rows. A test fills a NewOrderPricing, has
// checkChosenPaints look at it, turns it into an Order with orderOf and sends that with
// createOrder. The result is then read from the server through serverReserved and serverOrder, and
// from the store through storeReserved, and both must show the same figures. The ids made in SetUp
// link the two sides, so stock and onlineStore are of use only after it has run.
class TestBackendOrderPricing : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        // The inserts below use m_companyId, which this class does not set itself, so the base
        // set-up has to come first.
        TwoSidedStoreTest::SetUp();
        m_customerId = generateUuid();
        m_topcoatId = generateUuid();
        m_primerId = generateUuid();
        LocalBackend& server = LocalBackend::instance();
        server.sql(QStringLiteral("insert into public.customers (id, company_id, name) values ($1::uuid, $2::uuid, "
                                  "'Jan Kowalski')"),
                   {utf8(m_customerId), utf8(m_companyId)});
        // The rows come from stock(), which also feeds the device's JSON, so a changed quantity or
        // cost moves both sides together. Numbers travel as text and are cast in the SQL.
        for (const Powder& powder : stock())
            server.sql(QStringLiteral("insert into public.powders (id, company_id, product_name, ral_color, "
                                      "quantity_kg, minimum_kg, unit_cost, is_primer) values ($1::uuid, $2::uuid, $3, "
                                      "$4, $5::numeric, $6::numeric, $7::numeric, $8::boolean)"),
                       {utf8(powder.id), utf8(m_companyId), utf8(powder.name), utf8(powder.ralColor),
                        utf8(QString::number(powder.quantityKg)), utf8(QString::number(powder.minimumKg)),
                        utf8(QString::number(powder.unitCost)), powder.isPrimer ? "true" : "false"});
    }

    // Builds the paints anew on each call. The ids come from the members, so the server's rows and
    // the device's records still match.
    QList<Powder> stock() const
    {
        Powder topcoat;
        topcoat.id = m_topcoatId;
        topcoat.name = QStringLiteral("Antracyt mat");
        topcoat.ralColor = QStringLiteral("RAL 7016");
        // 1.5 kg is less than the 2 kg that 8 m² takes at 0.25 kg per m²; this shortage gives the
        // one warning row the first test expects.
        topcoat.quantityKg = 1.5;
        topcoat.minimumKg = 1.0;
        topcoat.unitCost = 40.0;
        // The primer starts as a copy and so keeps the minimum of 1.0 kg; whatever must differ
        // from the top coat has to be set after this line.
        Powder primer = topcoat;
        primer.id = m_primerId;
        primer.name = QStringLiteral("Podkład epoksydowy");
        primer.ralColor = QStringLiteral("RAL 7035");
        // 5 kg covers the 2 kg of primer that 8 m² needs, so the primer adds no second warning
        // row.
        primer.quantityKg = 5.0;
        primer.unitCost = 30.0;
        primer.isPrimer = true;
        return {topcoat, primer};
    }

    std::unique_ptr<AppStore> onlineStore()
    {
        Customer customer;
        customer.id = m_customerId;
        customer.name = QStringLiteral("Jan Kowalski");
        Json data = Json::object();
        data["customers"] = Json::array({customer.toJson()});
        Json powders = Json::array();
        for (const Powder& powder : stock())
            powders.push_back(powder.toJson());
        data["powders"] = powders;
        // orderOf reads both rates from the store, while the first test passes the same pair as
        // literals to lowPaintStockRows. Change them together, or the warning and the reservation
        // rest on different needs.
        data["powderKgPerM2"] = 0.25;
        data["powderKgPerWheel"] = 0.3333;
        auto store = makeStore();
        seedDataFile(*store, data);
        signIn(*store);
        return store;
    }

    Order orderOf(const AppStore& store, const NewOrderPricing& pricing, qint64 quantity, double areaM2,
                  const QString& number) const
    {
        Order order;
        order.id = generateUuid();
        order.number = number;
        order.customerId = m_customerId;
        order.itemName = QStringLiteral("Balustrada");
        order.quantity = quantity;
        order.areaM2 = areaM2;
        // A fixed instant instead of the clock keeps the order the same from run to run.
        order.receivedAt = Instant::fromMicrosSinceEpoch(1767225600000000LL, true);
        // The pricing goes in last. The call is given no area or quantity apart from the order
        // itself, so both must be filled by now: 8 m² at 0.25 gives 2 kg, and 3 wheels at 0.3333
        // give 1 kg.
        applyPricingToOrder(pricing, store.data().powders, {store.data().powderKgPerM2, store.data().powderKgPerWheel},
                            order);
        return order;
    }

    // The paint's reserved kilograms over the workshop's orders, on the server and on the device.
    double serverReserved(const QString& powderId)
    {
        // The sum over no rows is null in SQL; coalesce makes it 0, so a paint that no order
        // reserves still yields a number.
        return server()
            .sql(QStringLiteral("select coalesce(sum(reserved_powder_kg), 0)::float8 as kg from public.orders where "
                                "reserved_powder_id = $1::uuid"),
                 {utf8(powderId)})
            .at(0)
            .at("kg")
            .get<double>();
    }

    // Adds up top-coat reservations only. An order's primer kilograms are kept in fields of their
    // own and do not count here, just as in serverReserved.
    static double storeReserved(const AppStore& store, const QString& powderId)
    {
        double kg = 0.0;
        for (const Order& order : store.data().orders) {
            if (order.reservedPowderId == powderId)
                kg += order.reservedPowderKg;
        }
        return kg;
    }

    // Gives a null Json when no row has the id, which lets a test prove that a refused order was
    // not stored. The aliases in the query are the keys the tests read.
    Json serverOrder(const QString& id)
    {
        const Json rows = server().sql(
            QStringLiteral("select painting_billing_mode, painting_price_per_m2::float8 as m2, "
                           "painting_price_per_item::float8 as item, add_vat, revenue_gross::float8 as gross, "
                           "requires_primer, primer_powder_id::text as primer, primer_powder_kg::float8 as primer_kg, "
                           "primer_price_per_m2::float8 as primer_m2, is_wheel_renovation, requires_stripping "
                           "from public.orders where id = $1::uuid"),
            {utf8(id)});
        return rows.empty() ? Json() : rows.at(0);
    }

    QString m_customerId;
    QString m_topcoatId;
    QString m_primerId;
};

TEST_F(TestBackendOrderPricing, PricedOrderReservesItsTopcoatOnBothSides)
{
    auto store = onlineStore();
    NewOrderPricing pricing;
    pricing.paintingPrice = QStringLiteral("40");
    pricing.topcoatPowderId = m_topcoatId;
    pricing.primer = true;
    // The price is typed with a decimal comma and must reach the server as 12.5.
    pricing.primerPrice = QStringLiteral("12,5");
    pricing.primerPowderId = m_primerId;
    // This runs before the order is built because the check can clear a chosen paint, as the next
    // test shows.
    ASSERT_EQ(checkChosenPaints(pricing, store->data().powders), std::nullopt);
    // 8 m² × 0.25 = 2 kg against 1.5 kg of the top coat: a warning, not a refusal.
    const QList<PaintPlanRow> rows = lowPaintStockRows(pricing, {1, 8.0, true}, store->data().powders, {0.25, 0.3333});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(describePaintAvailability(rows.first()),
              QStringLiteral("Farba nawierzchniowa • RAL 7016 • Antracyt mat: potrzeba 2.000 kg, w magazynie "
                             "1.500 kg."));
    // Working out the warning reserves nothing; the server's sum moves only with createOrder.
    EXPECT_DOUBLE_EQ(serverReserved(m_topcoatId), 0.0);

    const Order order = orderOf(*store, pricing, 1, 8.0, QStringLiteral("ZL/2026/0101"));
    runTask(store->createOrder(order));

    // An empty queue shows that the creation was sent and is not waiting on the device, so the
    // server's figures below belong to this order.
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_DOUBLE_EQ(serverReserved(m_topcoatId), 2.0);
    EXPECT_DOUBLE_EQ(storeReserved(*store, m_topcoatId), 2.0);
    const Json row = serverOrder(order.id);
    ASSERT_FALSE(row.is_null());
    EXPECT_EQ(text(row.at("painting_billing_mode")), QStringLiteral("m2"));
    EXPECT_DOUBLE_EQ(row.at("m2").get<double>(), 40.0);
    // With billing by area the price per item stays 0; the rims below are billed through that
    // column instead.
    EXPECT_DOUBLE_EQ(row.at("item").get<double>(), 0.0);
    EXPECT_TRUE(row.at("add_vat").get<bool>());
    // 8 × 40 + 8 × 12.50 = 420.00 net, 96.60 VAT.
    EXPECT_DOUBLE_EQ(row.at("gross").get<double>(), 516.6);
    EXPECT_DOUBLE_EQ(store->orderById(order.id)->revenueGross, 516.6);
    EXPECT_EQ(text(row.at("primer")), m_primerId);
    EXPECT_DOUBLE_EQ(row.at("primer_kg").get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(row.at("primer_m2").get<double>(), 12.5);

    // A second order of the same paint adds its own reservation.
    NewOrderPricing rims;
    rims.wheelRenovation = rims.stripping = true;
    rims.paintingMode = QStringLiteral("set");
    rims.paintingPrice = QStringLiteral("400");
    rims.addVat = false;
    rims.topcoatPowderId = m_topcoatId;
    // The area is 0 here, so the paint need can come only from the 3 pieces and the rate per
    // wheel.
    const Order rimOrder = orderOf(*store, rims, 3, 0.0, QStringLiteral("ZL/2026/0102"));
    runTask(store->createOrder(rimOrder));
    // 3 rims × 0.3333 kg = 0.9999 -> 1.000 kg.
    EXPECT_DOUBLE_EQ(serverReserved(m_topcoatId), 3.0);
    EXPECT_DOUBLE_EQ(storeReserved(*store, m_topcoatId), 3.0);
    const Json rimRow = serverOrder(rimOrder.id);
    EXPECT_TRUE(rimRow.at("is_wheel_renovation").get<bool>());
    EXPECT_TRUE(rimRow.at("requires_stripping").get<bool>());
    EXPECT_EQ(text(rimRow.at("painting_billing_mode")), QStringLiteral("set"));
    // The column keeps the price of a full set, not of one rim. Three rims cost 400 × 0.75 = 300,
    // and with VAT switched off the gross is the same amount.
    EXPECT_DOUBLE_EQ(rimRow.at("item").get<double>(), 400.0);
    EXPECT_DOUBLE_EQ(rimRow.at("gross").get<double>(), 300.0); // 3 rims are 0.75 of a set
}

TEST_F(TestBackendOrderPricing, PaintThatLeftTheStockSavesNothing)
{
    auto store = onlineStore();
    NewOrderPricing pricing;
    pricing.paintingPrice = QStringLiteral("40");
    pricing.topcoatPowderId = generateUuid(); // chosen, then removed from the stock on this device
    // Besides returning the message, the check clears the unknown id in the pricing passed to it.
    EXPECT_EQ(checkChosenPaints(pricing, store->data().powders),
              QStringLiteral("Wybrana farba nie jest już dostępna. Wybierz ją ponownie lub przypisz później. "
                             "Pozostałe dane zachowano."));
    EXPECT_EQ(pricing.topcoatPowderId, std::nullopt);

    // Removed on the server only: the device still offers it, the server refuses the whole order.
    server().sql(QStringLiteral("delete from public.powders where id = $1::uuid"), {utf8(m_topcoatId)});
    NewOrderPricing stale;
    stale.paintingPrice = QStringLiteral("40");
    stale.topcoatPowderId = m_topcoatId;
    ASSERT_EQ(checkChosenPaints(stale, store->data().powders), std::nullopt);
    const Order order = orderOf(*store, stale, 1, 4.0, QStringLiteral("ZL/2026/0103"));
    try {
        runTask(store->createOrder(order));
        // Reached only if createOrder did not throw; without it an accepted order would slip past
        // the catch block unnoticed.
        ADD_FAILURE() << "the server accepted a top coat it does not hold";
    } catch (const BackendError& error) {
        // 22023 is the PostgreSQL code for an invalid parameter value, so a lost connection would
        // not pass for this refusal.
        EXPECT_EQ(error.code(), QStringLiteral("22023"));
    }
    // A refusal must leave no trace: no order on the device that holds paint, no queued operation
    // that would be sent again, and no row on the server.
    EXPECT_TRUE(store->data().orders.isEmpty());
    EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    EXPECT_TRUE(serverOrder(order.id).is_null());
    EXPECT_DOUBLE_EQ(storeReserved(*store, m_topcoatId), 0.0);
}

} // namespace
} // namespace tinctoria::test
