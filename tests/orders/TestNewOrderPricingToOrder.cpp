// The pricing of a new order as the saved order carries it, and the check of the typed amounts.

#include "support/TestSupport.h"

#include "orders/NewOrderPricingToOrder.h"

namespace tinctoria {
namespace {

// Makes a paint whose name equals its id, with the same colour and 20 kg in stock each time. Only
// the id, cost, primer flag and category vary, so a difference in an expected result comes from
// one of those four.
Powder card(const QString& id, double unitCost, bool primer, PaintCategory category = PaintCategory::powder)
{
    Powder powder;
    powder.id = id;
    powder.name = id;
    powder.ralColor = QStringLiteral("RAL 7016");
    powder.quantityKg = 20.0;
    powder.unitCost = unitCost;
    powder.isPrimer = primer;
    powder.category = category;
    return powder;
}

// The three unit costs differ on purpose: a total powder cost shows which layers were counted. One
// kilogram each of top and primer gives 40 + 30 = 70, and two kilograms each of top and clear give
// 80 + 100 = 180.
const QList<Powder> stock{card(QStringLiteral("top"), 40.0, false), card(QStringLiteral("primer"), 30.0, true),
                          card(QStringLiteral("clear"), 50.0, false, PaintCategory::clearcoat)};

// Sets just the two figures that the pricing multiplies by. The area is that of the whole order,
// not of one piece: with 2 pieces and 4 m², painting at 40 per m² comes to 160, not 320.
Order sized(qint64 quantity, double areaM2)
{
    Order order;
    order.quantity = quantity;
    order.areaM2 = areaM2;
    return order;
}

// Mixes three billing modes in one order: painting and clear coat per m², primer per item,
// sandblasting per hour. Each price has to land in the field of its own mode while the fields of
// the other modes stay at zero, because a leftover there could be billed as well.
TEST(TestNewOrderPricingToOrder, PaintingOrderKeepsThePricesOfItsModes)
{
    // The painting mode, the clear coat mode, the VAT switch and the topcoat switch are not set
    // below, so the expectations on them also pin the defaults: per m², VAT added, topcoat on.
    NewOrderPricing pricing;
    pricing.paintingPrice = QStringLiteral("40");
    pricing.primer = true;
    pricing.primerMode = QStringLiteral("item");
    // Amounts are typed text and a decimal comma is accepted: "7,5" becomes 7.5, which over 2
    // pieces makes the 15 in the net sum.
    pricing.primerPrice = QStringLiteral("7,5");
    pricing.primerPowderId = QStringLiteral("primer");
    pricing.topcoatPowderId = QStringLiteral("top");
    // Clear coat is switched on and priced but has no paint chosen. It is still billed, 4 m² × 10
    // = 40, yet plans no kilograms and adds nothing to the powder cost.
    pricing.clearcoat = true;
    pricing.clearcoatPrice = QStringLiteral("10");
    pricing.sandblasting = true;
    pricing.sandblastingMode = QStringLiteral("hour");
    pricing.sandblastingPrice = QStringLiteral("120");
    pricing.sandblastingHours = QStringLiteral("1,5");
    pricing.surfacePreparationPrice = QStringLiteral("99"); // off: not stored
    pricing.surfacePreparationHours = QStringLiteral("9");
    pricing.ralColor = QStringLiteral("  RAL 7016 ");

    Order order = sized(2, 4.0);
    // The first norm is kilograms per m², the second kilograms per rim. The second can be zero
    // here because this is not a wheel renovation.
    applyPricingToOrder(pricing, stock, {0.25, 0.0}, order);

    EXPECT_EQ(order.paintingBillingMode, QStringLiteral("m2"));
    EXPECT_DOUBLE_EQ(order.paintingPricePerM2, 40.0);
    EXPECT_DOUBLE_EQ(order.paintingPricePerItem, 0.0);
    EXPECT_TRUE(order.addVat);
    EXPECT_DOUBLE_EQ(order.primerPricePerItem, 7.5);
    EXPECT_DOUBLE_EQ(order.primerPricePerM2, 0.0);
    EXPECT_DOUBLE_EQ(order.clearcoatPricePerM2, 10.0);
    EXPECT_EQ(order.sandblastingBillingMode, QStringLiteral("hour"));
    EXPECT_DOUBLE_EQ(order.sandblastingHourlyRate, 120.0);
    EXPECT_DOUBLE_EQ(order.sandblastingPricePerM2, 0.0);
    EXPECT_DOUBLE_EQ(order.sandblastingHours, 1.5);
    EXPECT_FALSE(order.requiresSurfacePreparation);
    EXPECT_DOUBLE_EQ(order.surfacePreparationPricePerM2, 0.0);
    EXPECT_DOUBLE_EQ(order.surfacePreparationHours, 0.0);
    EXPECT_TRUE(order.requiresTopcoat);
    // 4 m² × 0.25 = 1 kg per layer: the reservation and the other layers' planned kg.
    EXPECT_EQ(order.reservedPowderId, QStringLiteral("top"));
    EXPECT_DOUBLE_EQ(order.reservedPowderKg, 1.0);
    EXPECT_EQ(order.primerPowderId, QStringLiteral("primer"));
    EXPECT_DOUBLE_EQ(order.primerPowderKg, 1.0);
    EXPECT_EQ(order.clearcoatPowderId, std::nullopt); // "Przypiszę farbę później"
    EXPECT_DOUBLE_EQ(order.clearcoatPowderKg, 0.0);
    // 1 kg of top at 40 plus 1 kg of primer at 30.
    EXPECT_DOUBLE_EQ(order.powderCost, 70.0);
    EXPECT_EQ(order.ralColor, QStringLiteral("RAL 7016"));
    // 160 + 15 + 40 + 180 = 395.00 net, 90.85 VAT.
    EXPECT_DOUBLE_EQ(order.revenueGross, 485.85);
}

// On a renovation the painting price covers the whole job. Sandblasting, primer and clear coat
// stay recorded as required, but the prices typed for them are dropped.
TEST(TestNewOrderPricingToOrder, RimOrderCarriesOnePriceAndPlansPerRim)
{
    NewOrderPricing pricing;
    pricing.wheelRenovation = true;
    pricing.paintingMode = QStringLiteral("set");
    pricing.paintingPrice = QStringLiteral("400");
    pricing.addVat = false;
    pricing.stripping = pricing.cncTurning = pricing.sandblasting = pricing.primer = pricing.clearcoat = true;
    pricing.sandblastingPrice = QStringLiteral("50"); // never billed on a renovation
    pricing.primerPrice = QStringLiteral("50");
    pricing.topcoatPowderId = QStringLiteral("top");
    pricing.clearcoatPowderId = QStringLiteral("clear");

    // With an area of zero the planned kilograms can come only from the number of rims.
    Order order = sized(6, 0.0);
    applyPricingToOrder(pricing, stock, {0.25, 0.3333}, order);

    EXPECT_TRUE(order.isWheelRenovation && order.requiresStripping && order.requiresCncTurning);
    EXPECT_EQ(order.paintingBillingMode, QStringLiteral("set"));
    EXPECT_DOUBLE_EQ(order.paintingPricePerItem, 400.0);
    EXPECT_DOUBLE_EQ(order.paintingPricePerM2, 0.0);
    EXPECT_DOUBLE_EQ(order.sandblastingPricePerM2, 0.0);
    EXPECT_DOUBLE_EQ(order.primerPricePerM2, 0.0);
    EXPECT_TRUE(order.requiresSandblasting);
    // 6 × 0.3333 = 1.9998 -> 2.0 kg.
    EXPECT_DOUBLE_EQ(order.reservedPowderKg, 2.0);
    EXPECT_DOUBLE_EQ(order.clearcoatPowderKg, 2.0);
    EXPECT_EQ(order.primerPowderId, std::nullopt);
    // 2 kg of top at 40 plus 2 kg of clear at 50. Primer is required but has no paint chosen, so
    // it costs nothing here.
    EXPECT_DOUBLE_EQ(order.powderCost, 180.0);
    // No colour was typed, so the order gets the placeholder text instead of an empty colour.
    EXPECT_EQ(order.ralColor, QStringLiteral("Kolor do ustalenia"));
    // The set price is charged in proportion: 400 / 4 × 6 rims = 600. Rounding up to two whole
    // sets would give 800. VAT is off, so gross equals net.
    EXPECT_DOUBLE_EQ(order.revenueGross, 600.0);

    pricing.topcoat = false; // colour painting off
    // The same order is priced a second time, so the reservation left by the first call has to be
    // cleared actively. Code that merely skipped a switched-off topcoat would leave "top" and 2 kg
    // behind.
    applyPricingToOrder(pricing, stock, {0.25, 0.3333}, order);
    EXPECT_FALSE(order.requiresTopcoat);
    EXPECT_EQ(order.reservedPowderId, std::nullopt);
    EXPECT_DOUBLE_EQ(order.reservedPowderKg, 0.0);
}

// Two ways to end without a paint: the layer is off although a paint is still chosen, and the
// layer is on but its paint id is not in the stock list.
TEST(TestNewOrderPricingToOrder, LayersOffOrPaintsGoneKeepNoPaint)
{
    NewOrderPricing pricing;
    pricing.primer = false;
    pricing.primerPowderId = QStringLiteral("primer");
    pricing.topcoatPowderId = QStringLiteral("removed");
    // The area is above zero, so a paint kept by mistake would show up as 0.5 kg and a cost.
    Order order = sized(1, 2.0);
    applyPricingToOrder(pricing, stock, {0.25, 0.0}, order);
    EXPECT_FALSE(order.requiresPrimer);
    EXPECT_EQ(order.primerPowderId, std::nullopt);
    EXPECT_DOUBLE_EQ(order.primerPowderKg, 0.0);
    EXPECT_EQ(order.reservedPowderId, std::nullopt);
    EXPECT_DOUBLE_EQ(order.powderCost, 0.0);
}

TEST(TestNewOrderPricingToOrder, AmountsMustBeEmptyOrNonNegative)
{
    // One text serves for all refused rows; the check does not say which field is wrong.
    const QString text = QStringLiteral(
        "Sprawdź ceny i czas pracy. Wpisz liczbę nieujemną albo pozostaw puste pole do uzupełnienia później.");
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(NewOrderPricing&);
        bool valid;
    };
    const Row rows[] = {
        {"empty form", [](NewOrderPricing&) {}, true},
        {"comma", [](NewOrderPricing& p) { p.paintingPrice = QStringLiteral("12,5"); }, true},
        {"negative painting", [](NewOrderPricing& p) { p.paintingPrice = QStringLiteral("-3"); }, false},
        {"primer off", [](NewOrderPricing& p) { p.primerPrice = QStringLiteral("abc"); }, true},
        {"primer on",
         [](NewOrderPricing& p) {
             // The same "abc" passes in the row above, where primer is off. A price is read only
             // when its service is switched on.
             p.primer = true;
             p.primerPrice = QStringLiteral("abc");
         },
         false},
        {"hours per m²",
         [](NewOrderPricing& p) {
             // The mode stays at its default, per m², where hours play no part, so unreadable
             // hours do not block the save.
             p.sandblasting = true;
             p.sandblastingHours = QStringLiteral("abc");
         },
         true},
        {"hours per hour",
         [](NewOrderPricing& p) {
             // In hour mode the hours are multiplied into the price, so a negative number is
             // refused.
             p.surfacePreparation = true;
             p.surfacePreparationMode = QStringLiteral("hour");
             p.surfacePreparationHours = QStringLiteral("-1");
         },
         false},
    };
    for (const Row& row : rows) {
        // A fresh form for each row keeps one row's change from leaking into the next.
        NewOrderPricing pricing;
        row.change(pricing);
        EXPECT_EQ(checkPricingAmounts(pricing), row.valid ? std::nullopt : std::optional<QString>(text)) << row.name;
    }
}

} // namespace
} // namespace tinctoria
