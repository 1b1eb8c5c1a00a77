/*
 * Checks the money side of an order and the forecast of its paint. Quantities and prices become
 * line amounts rounded to grosze, the lines add up to a net total, and VAT is rounded on each line
 * before it is summed. The same billing modes choose the wording of the price texts. The last part
 * compares planned paint with stock and expects a row for each ordered layer that is short or has
 * no suitable powder. Most tests are tables whose cases change a fresh base object before the
 * call.
 */
#include "support/TestSupport.h"

#include "records/OrderPricing.h"

#include <functional>

using namespace tinctoria;

namespace {

// One product of quantity and unit price; the name serves both as the test's suffix and as its
// printed form.
struct LineCase {
    const char* name;
    double quantity;
    double unitPrice;
    double expected;
};

// Google Test finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class TestOrderPricingLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(TestOrderPricingLine, ThousandthsTimesGroszeHalvesAwayFromZero)
{
    // Exact equality is intended: the result must be the double closest to the decimal amount,
    // with no leftover from the multiplication.
    EXPECT_EQ(lineNet(GetParam().quantity, GetParam().unitPrice), GetParam().expected);
}

// Both factors are rounded before they are multiplied. For 1.5 × 33.33 that is 1500 thousandths ×
// 3333 grosze = 4,999,500, divided by 1000 = 4999.5 grosze, which rounds to 5000, or 50.00 zł. The
// negative case mirrors it: -4999.5 goes to -5000 and not to -4999. The lambda turns the names
// into test suffixes, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Values, TestOrderPricingLine,
    ::testing::Values(LineCase{"halfGroszUp", 1.5, 33.33, 50.00},          // 4999.5 grosze
                      LineCase{"thirdOfGroszDown", 3.333, 10.01, 33.36},   // 3336.333 grosze
                      LineCase{"halfThousandthUp", 0.0005, 100.0, 0.10},   // the quantity is 1 thousandth
                      LineCase{"belowHalfThousandth", 0.0004, 100.0, 0.0}, // the quantity is 0 thousandths
                      LineCase{"halfGroszPrice", 1.0, 0.005, 0.01},        // the price is 1 grosz
                      LineCase{"negativeHalfAwayFromZero", -1.5, 33.33, -50.00}, LineCase{"whole", 2.5, 40.0, 100.0}),
    [](const auto& info) { return std::string(info.param.name); });

// A general order of 2.5 m² and 12 pieces with every service ordered, every price set and every mode per m².
Order orderWithPrices()
{
    // The billing modes are left at their defaults, which the byArea case shows to mean per m².
    // Changing a number here shifts the expected values of the line, VAT and text tests.
    Order order;
    order.id = QStringLiteral("o-1");
    order.areaM2 = 2.5;
    order.quantity = 12;
    order.paintingPricePerM2 = 40.0;
    order.paintingPricePerItem = 15.0;
    order.requiresPrimer = true;
    order.primerPricePerM2 = 10.0;
    order.primerPricePerItem = 7.5;
    order.requiresClearcoat = true;
    order.clearcoatPricePerM2 = 12.0;
    order.clearcoatPricePerItem = 3.0;
    order.requiresSandblasting = true;
    order.sandblastingPricePerM2 = 20.0;
    // At 1.5 hours this gives 49.995 zł, rounded to 50.00, the same amount as 2.5 m² × 20.00 zł.
    order.sandblastingHourlyRate = 33.33;
    order.sandblastingHours = 1.5;
    order.requiresSurfacePreparation = true;
    order.surfacePreparationPricePerM2 = 8.0;
    order.surfacePreparationHourlyRate = 10.01;
    // Three decimals on purpose: 3.333 × 10.01 gives 33.36 zł, whereas hours cut to 3.33 would
    // give 33.33 zł.
    order.surfacePreparationHours = 3.333;
    return order;
}

// An edit to the base order and the five line amounts expected after it. The amounts are given by
// position, in the order painting, primer, clear coat, sandblasting, surface preparation.
struct LinesCase {
    const char* name;
    std::function<void(Order&)> change;
    double painting;
    double primer;
    double clearcoat;
    double sandblasting;
    double surfacePreparation;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class TestOrderPricingLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(TestOrderPricingLines, BillingModesAndFlags)
{
    const LinesCase& c = GetParam();
    // Each case edits its own copy, so cases do not depend on the order they run in.
    Order order = orderWithPrices();
    c.change(order);
    EXPECT_EQ(paintingLineNet(order), c.painting);
    EXPECT_EQ(primerLineNet(order), c.primer);
    EXPECT_EQ(clearcoatLineNet(order), c.clearcoat);
    EXPECT_EQ(sandblastingLineNet(order), c.sandblasting);
    EXPECT_EQ(surfacePreparationLineNet(order), c.surfacePreparation);
    // The sum allows a few units in the last place, because adding doubles in another order can
    // change the last bits; the lines themselves must match exactly.
    EXPECT_DOUBLE_EQ(netTotal(order), c.painting + c.primer + c.clearcoat + c.sandblasting + c.surfacePreparation);
}

// By area, the lines are 2.5 m² times 40, 10, 12, 20 and 8 zł: 100, 25, 30, 50 and 20.
INSTANTIATE_TEST_SUITE_P(Orders, TestOrderPricingLines,
                         ::testing::Values(LinesCase{"byArea", [](Order&) {}, 100.0, 25.0, 30.0, 50.0, 20.0},
                                           LinesCase{"perItemAndHour",
                                                     [](Order& o) {
                                                         // Per piece, the 12 items give 12 × 15 = 180, 12 ×
                                                         // 7.50 = 90 and 12 × 3 = 36. Sandblasting and
                                                         // preparation have no piece price and go by the hour
                                                         // instead.
                                                         o.paintingBillingMode = o.primerBillingMode =
                                                             o.clearcoatBillingMode = QStringLiteral("item");
                                                         o.sandblastingBillingMode = o.surfacePreparationBillingMode =
                                                             QStringLiteral("hour");
                                                     },
                                                     180.0, 90.0, 36.0, 50.0, 33.36},
                                           LinesCase{"generalOrderPerSetIsByArea",
                                                     [](Order& o) { o.paintingBillingMode = QStringLiteral("set"); },
                                                     100.0, 25.0, 30.0, 50.0, 20.0},
                                           LinesCase{"unknownModesAreByArea",
                                                     [](Order& o) {
                                                         // Each mode here is known to some other line but not
                                                         // to the one it is set on, so all five fall back to
                                                         // the area price instead of giving zero or an error.
                                                         o.paintingBillingMode = o.primerBillingMode =
                                                             QStringLiteral("hour");
                                                         o.clearcoatBillingMode = QStringLiteral("set");
                                                         o.sandblastingBillingMode = o.surfacePreparationBillingMode =
                                                             QStringLiteral("item");
                                                     },
                                                     100.0, 25.0, 30.0, 50.0, 20.0},
                                           LinesCase{"servicesNotOrdered",
                                                     [](Order& o) {
                                                         // Painting is still charged with the top coat
                                                         // switched off; the other four lines drop to zero
                                                         // although their prices and hours remain set.
                                                         o.requiresTopcoat = o.requiresPrimer = o.requiresClearcoat =
                                                             false;
                                                         o.requiresSandblasting = o.requiresSurfacePreparation = false;
                                                     },
                                                     100.0, 0.0, 0.0, 0.0, 0.0},
                                           LinesCase{"fiveWheelsPerSet",
                                                     [](Order& o) {
                                                         // A set is four wheels, and part sets are charged in
                                                         // proportion: 5 / 4 = 1.25 sets × 800 zł = 1000 zł.
                                                         // The extra services are still flagged and priced
                                                         // from the base order, but their lines are zero for
                                                         // wheels.
                                                         o.isWheelRenovation = true;
                                                         o.quantity = 5;
                                                         o.paintingBillingMode = QStringLiteral("set");
                                                         o.paintingPricePerItem = 800.0;
                                                     },
                                                     1000.0, 0.0, 0.0, 0.0, 0.0},
                                           LinesCase{"fiveWheelsPerWheel",
                                                     [](Order& o) {
                                                         // The mode keeps its default here. On a general
                                                         // order that means per m², but wheels are then
                                                         // charged by the piece: 5 × 180 = 900 zł, and the
                                                         // 2.5 m² plays no part.
                                                         o.isWheelRenovation = true;
                                                         o.quantity = 5;
                                                         o.paintingPricePerItem = 180.0;
                                                     },
                                                     900.0, 0.0, 0.0, 0.0, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two lines of 10.03 zł: 2.3069 zł of VAT each, 0.23 × 20.06 = 4.6138 zł on the sum.
Order twoLinesOf1003()
{
    Order order;
    // With an area of 1 m² each price is also the net amount of its line.
    order.areaM2 = 1.0;
    order.paintingPricePerM2 = 10.03;
    order.requiresPrimer = true;
    order.primerPricePerM2 = 10.03;
    order.addVat = true;
    return order;
}

TEST(TestOrderPricing, VatIsRoundedPerLine)
{
    const Order order = twoLinesOf1003();
    EXPECT_EQ(netTotal(order), 20.06);
    // Each 2.3069 becomes 2.31, and two of them make 4.62. Rounding once on the sum would give
    // 4.61.
    EXPECT_EQ(vatTotal(order), 4.62);
    // The sum of two rounded doubles may miss the nearest double to 24.68, so the gross amount is
    // rounded again before the exact comparison.
    EXPECT_EQ(roundToGrosze(netTotal(order) + vatTotal(order)), 24.68);
    EXPECT_EQ(vatOfLines({10.03, 10.03}), 4.62);
}

TEST(TestOrderPricing, VatCountsEveryLineAndRoundsHalvesUp)
{
    Order order = orderWithPrices();
    order.addVat = true;
    // 23 + 5.75 + 6.90 + 11.50 + 4.60
    EXPECT_EQ(vatTotal(order), 51.75);
    // 0.50 zł gives 11.5 grosze of VAT
    EXPECT_EQ(vatOfLines({0.50}), 0.12);
    // Each line has 0.46 grosze of VAT and rounds to nothing. Taken on the 0.04 zł sum it would be
    // 0.92 grosze and round up to 0.01 zł.
    EXPECT_EQ(vatOfLines({0.02, 0.02}), 0.0);
}

TEST(TestOrderPricing, NoVatWithoutAddVat)
{
    Order order = orderWithPrices();
    // The flag affects VAT alone; the net total stays 100 + 25 + 30 + 50 + 20 = 225.
    order.addVat = false;
    EXPECT_EQ(vatTotal(order), 0.0);
    EXPECT_EQ(netTotal(order), 225.0);
}

TEST(TestOrderPricing, RoundToGroszeHalvesAwayFromZero)
{
    // 100.125 has an exact binary form, so this is a true tie and tests the rounding direction,
    // not representation error.
    EXPECT_EQ(roundToGrosze(100.125), 100.13);
    EXPECT_EQ(roundToGrosze(-100.125), -100.13);
    // 0.1 + 0.2 is slightly above 0.3 in binary; rounding must return the same double as the
    // literal 0.3.
    EXPECT_EQ(roundToGrosze(0.1 + 0.2), 0.3);
}

// The function both edits the order and returns the text to check, which lets one table cover
// several price functions.
struct TextCase {
    const char* name;
    std::function<QString(Order&)> describe;
    QString expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TestOrderPricingText : public ::testing::TestWithParam<TextCase> {};

TEST_P(TestOrderPricingText, FixedTwoDecimalsWithDot)
{
    Order order = orderWithPrices();
    EXPECT_EQ(GetParam().describe(order), GetParam().expected);
}

// Pieces are printed as a whole number, while areas, hours and prices get two decimals and a dot,
// whatever the Polish wording around them suggests.
INSTANTIATE_TEST_SUITE_P(Texts, TestOrderPricingText,
                         ::testing::Values(TextCase{"primerPerItem",
                                                    [](Order& o) {
                                                        o.primerBillingMode = QStringLiteral("item");
                                                        return primerPriceText(o);
                                                    },
                                                    QStringLiteral("12 szt. × 7.50 zł/szt.")},
                                           TextCase{"primerByAreaNoGrouping",
                                                    [](Order& o) {
                                                        // Four digits before the dot show that no thousands
                                                        // separator is inserted.
                                                        o.areaM2 = 1234.5;
                                                        return primerPriceText(o);
                                                    },
                                                    QStringLiteral("1234.50 m² × 10.00 zł/m²")},
                                           TextCase{"sandblastingPerHour",
                                                    [](Order& o) {
                                                        o.sandblastingBillingMode = QStringLiteral("hour");
                                                        return sandblastingPriceText(o);
                                                    },
                                                    QStringLiteral("1.50 godz. × 33.33 zł/godz.")},
                                           TextCase{"sandblastingByArea",
                                                    [](Order& o) { return sandblastingPriceText(o); },
                                                    QStringLiteral("2.50 m² × 20.00 zł/m²")},
                                           TextCase{"surfacePreparationPerHour",
                                                    [](Order& o) {
                                                        // The text shows 3.333 hours as 3.33, although the
                                                        // amount is computed from the thousandths.
                                                        o.surfacePreparationBillingMode = QStringLiteral("hour");
                                                        return surfacePreparationPriceText(o);
                                                    },
                                                    QStringLiteral("3.33 godz. × 10.01 zł/godz.")},
                                           TextCase{"surfacePreparationUnknownModeByArea",
                                                    [](Order& o) {
                                                        // The text falls back to the area wording for a mode
                                                        // the line does not know, matching how its amount is
                                                        // computed.
                                                        o.surfacePreparationBillingMode = QStringLiteral("item");
                                                        return surfacePreparationPriceText(o);
                                                    },
                                                    QStringLiteral("2.50 m² × 8.00 zł/m²")}),
                         [](const auto& info) { return std::string(info.param.name); });

// Planned paint check: an accepted general order of 10 m², top coat only, at 0.25 kg/m² (2.5 kg planned).
Powder card(const char* id, double quantityKg, double minimumKg, bool isPrimer = false,
            PaintCategory category = PaintCategory::powder)
{
    Powder powder;
    powder.id = QString::fromUtf8(id);
    // The id doubles as the name, and the colour is the same on each card, so cards differ just in
    // id, stock, minimum and kind.
    powder.name = QString::fromUtf8(id);
    powder.ralColor = QStringLiteral("RAL 9005");
    powder.quantityKg = quantityKg;
    powder.minimumKg = minimumKg;
    powder.isPrimer = isPrimer;
    powder.category = category;
    return powder;
}

// The arguments of one planning call, gathered so that a case can change any of them. Unchanged,
// the order is short: 2.5 kg planned against 2.0 kg of black.
struct PlanFixture {
    Order order;
    QList<Powder> powders;
    QList<CoatingRecord> coatingRecords;
    double kgPerM2 = 0.25;
    double kgPerWheel = 0.0;

    PlanFixture()
    {
        order.id = QStringLiteral("o-1");
        order.status = OrderStatus::accepted;
        order.areaM2 = 10.0;
        order.reservedPowderId = QStringLiteral("black");
        // One card of each kind. The primer and clear coat have ample stock, so when one of them
        // is refused for a layer, it is because of its kind and not its quantity.
        powders = {card("black", 2.0, 1.0), card("grey-primer", 50.0, 1.0, true),
                   card("klar", 50.0, 1.0, false, PaintCategory::clearcoat)};
    }
};

// An empty powderId means the layer is listed without a card, because none was chosen, none was
// found or the chosen one is of the wrong kind.
struct ExpectedRow {
    bool isPrimer;
    bool isClearcoat;
    double plannedKg;
    std::optional<QString> powderId;
};

struct PlanCase {
    const char* name;
    std::function<void(PlanFixture&)> change;
    QList<ExpectedRow> expected;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class TestOrderPricingPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(TestOrderPricingPlan, LayersShortOfPaint)
{
    PlanFixture f;
    GetParam().change(f);
    const QList<PaintPlanRow> rows = plannedPaintUsage(f.order, f.powders, f.coatingRecords, f.kgPerM2, f.kgPerWheel);
    // A fatal assertion, because the loop below indexes the expected list with the row number and
    // would run past its end if there were too many rows.
    ASSERT_EQ(rows.size(), GetParam().expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ExpectedRow& want = GetParam().expected[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(rows[i].isPrimer, want.isPrimer);
        EXPECT_EQ(rows[i].isClearcoat, want.isClearcoat);
        EXPECT_DOUBLE_EQ(rows[i].plannedKg, want.plannedKg);
        // Compares the card by id, and turns a row without a card into an empty optional so that
        // both situations fit one check.
        EXPECT_EQ(rows[i].powder ? std::optional<QString>(rows[i].powder->id) : std::nullopt, want.powderId);
    }
}

// Changes the card with the given id. An id that matches no card changes nothing, and the case
// then runs on the base stock.
void setStock(PlanFixture& f, const char* id, double quantityKg, double minimumKg)
{
    for (Powder& powder : f.powders) {
        if (powder.id == QString::fromUtf8(id)) {
            powder.quantityKg = quantityKg;
            powder.minimumKg = minimumKg;
        }
    }
}

const std::optional<QString> none;

// A layer is listed when stock is below the plan or has reached the card's minimum. In
// coveredButAtMinimum 3.0 kg covers 2.5 kg but equals the minimum, so a row appears. The minimum
// is compared with present stock, not with what painting would leave: stockCovers would end at 0
// kg, under its minimum of 1.0, and lists nothing.
INSTANTIATE_TEST_SUITE_P(
    Orders, TestOrderPricingPlan,
    ::testing::Values(
        PlanCase{"stockShort", [](PlanFixture&) {}, {{false, false, 2.5, QStringLiteral("black")}}},
        PlanCase{"stockCovers", [](PlanFixture& f) { setStock(f, "black", 2.5, 1.0); }, {}},
        PlanCase{"shortByLessThanAMilligram",
                 [](PlanFixture& f) {
                     setStock(f, "black", 2.5, 1.0);
                     // Half a milligram short, which the comparison tolerates so that rounding
                     // noise does not report a shortage.
                     f.order.areaM2 = 10.000002; // 2.5000005 kg
                 },
                 {}},
        PlanCase{"shortByMoreThanAMilligram",
                 [](PlanFixture& f) {
                     setStock(f, "black", 2.5, 1.0);
                     // Now 2.5 milligrams short, which is past the tolerance. The row carries the
                     // planned amount unrounded.
                     f.order.areaM2 = 10.00001; // 2.5000025 kg
                 },
                 {{false, false, 2.5000025, QStringLiteral("black")}}},
        PlanCase{"coveredButAtMinimum",
                 [](PlanFixture& f) { setStock(f, "black", 3.0, 3.0); },
                 {{false, false, 2.5, QStringLiteral("black")}}},
        PlanCase{
            "noReservedPowder", [](PlanFixture& f) { f.order.reservedPowderId.reset(); }, {{false, false, 2.5, none}}},
        PlanCase{"unknownPowder",
                 [](PlanFixture& f) { f.order.reservedPowderId = QStringLiteral("gone"); },
                 {{false, false, 2.5, none}}},
        PlanCase{"primerCardAsTopcoat",
                 [](PlanFixture& f) { f.order.reservedPowderId = QStringLiteral("grey-primer"); },
                 {{false, false, 2.5, none}}},
        PlanCase{"clearcoatCardAsTopcoat",
                 [](PlanFixture& f) { f.order.reservedPowderId = QStringLiteral("klar"); },
                 {{false, false, 2.5, none}}},
        PlanCase{"layersInOrderTopcoatPrimerClearcoat",
                 [](PlanFixture& f) {
                     // Each ordered layer is planned separately at 10 m² × 0.25 kg. The black card
                     // exists but fits neither extra layer, so those rows name no card.
                     f.order.requiresPrimer = f.order.requiresClearcoat = true;
                     f.order.primerPowderId = QStringLiteral("black");    // not a primer
                     f.order.clearcoatPowderId = QStringLiteral("black"); // not a clear coat
                 },
                 {{false, false, 2.5, QStringLiteral("black")}, {true, false, 2.5, none}, {false, true, 2.5, none}}},
        PlanCase{"everyLayerCovered",
                 [](PlanFixture& f) {
                     // Black must be raised to 2.5 kg first, or the top coat would still be listed
                     // and hide whether the other two layers are covered.
                     setStock(f, "black", 2.5, 1.0);
                     f.order.requiresPrimer = f.order.requiresClearcoat = true;
                     f.order.primerPowderId = QStringLiteral("grey-primer");
                     f.order.clearcoatPowderId = QStringLiteral("klar");
                 },
                 {}},
        PlanCase{"layersNotOrdered",
                 [](PlanFixture& f) {
                     // Black is still short and the primer id is unknown, but neither layer is
                     // ordered, so neither is looked at.
                     f.order.requiresTopcoat = false;
                     f.order.primerPowderId = QStringLiteral("gone");
                 },
                 {}},
        PlanCase{"wheelsPlanByRimRoundedToGrams",
                 [](PlanFixture& f) {
                     // Wheels use the count and the amount per wheel: 3 × 0.3333 = 0.9999 kg,
                     // rounded to 1.000 kg. By area it would have been 100 × 0.25 = 25 kg.
                     f.order.isWheelRenovation = true;
                     f.order.quantity = 3;
                     f.order.areaM2 = 100.0; // plays no part for wheels
                     f.kgPerWheel = 0.3333;  // 0.9999 kg
                     setStock(f, "black", 0.9995, 0.0);
                 },
                 {{false, false, 1.0, QStringLiteral("black")}}},
        PlanCase{"painted", [](PlanFixture& f) { f.order.status = OrderStatus::painted; }, {}},
        PlanCase{"collected", [](PlanFixture& f) { f.order.status = OrderStatus::collected; }, {}},
        PlanCase{"alreadyHasCoatingRecord",
                 [](PlanFixture& f) {
                     // A coating record with this order's id ends the planning for it, even though
                     // the status is still accepted and the stock is short.
                     f.coatingRecords = {CoatingRecord{QStringLiteral("o-1"), {}, 10.0, 2.5}};
                 },
                 {}},
        PlanCase{"coatingRecordOfAnotherOrder",
                 [](PlanFixture& f) {
                     // Records are matched by order id, so one from o-2 leaves the shortage of o-1
                     // in place.
                     f.coatingRecords = {CoatingRecord{QStringLiteral("o-2"), {}, 10.0, 2.5}};
                 },
                 {{false, false, 2.5, QStringLiteral("black")}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
