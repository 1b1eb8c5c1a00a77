// The paint side of a new order: the "Niski stan farby" rows and their wording, the consumption lines and the check
// of the chosen paints before saving.

#include "support/TestSupport.h"

#include "orders/PricingPaintPlan.h"

namespace tinctoria {
namespace {

// Checks paint planning for a new order against small stock lists built by hand. Each test sets up
// the chosen card ids, the job's piece count and area, and the two paint norms, then compares the
// rows or texts that come back. The cards share one colour and one name, so results are told apart
// by id, stock and kind. The short-stock rows and their wording are tested apart, with rows built
// directly for the wording. The last test covers the check before saving, which both returns a
// message and edits the pricing it is given.
Powder card(const QString& id, double kg, double minimum, bool primer = false,
            PaintCategory category = PaintCategory::powder)
{
    Powder powder;
    powder.id = id;
    powder.name = QStringLiteral("Czarny mat");
    powder.ralColor = QStringLiteral("RAL 9005");
    powder.quantityKg = kg;
    powder.minimumKg = minimum;
    powder.isPrimer = primer;
    powder.category = category;
    return powder;
}

// The wording has three forms: no card, planned use above the stock, and stock below the minimum.
// The layer name in front follows the two flags, with the top coat as the case where both are
// false.
TEST(TestPricingPaintPlan, AvailabilityWording)
{
    struct Row {
        PaintPlanRow row;
        QString text;
    };
    // The values are the primer flag, the clear coat flag, the planned kilograms and the card. A
    // plan of 10.1 kg against 10 kg gives the "potrzeba" text, while 1 kg against 4 kg falls
    // through to the minimum of 5 kg. The last row plans 4.0000005 kg from 4 kg: so small an
    // excess counts as covered, otherwise the text would say that 4.000 kg is needed and 4.000 kg
    // is there.
    const Row rows[] = {
        {{false, false, 1.0, std::nullopt}, QStringLiteral("Farba nawierzchniowa: nie przypisano farby z magazynu.")},
        {{true, false, 1.0, std::nullopt}, QStringLiteral("Podkład: nie przypisano farby z magazynu.")},
        {{false, true, 1.0, std::nullopt}, QStringLiteral("Lakier (klar): nie przypisano farby z magazynu.")},
        {{false, false, 10.1, card(QStringLiteral("t"), 10.0, 5.0)},
         QStringLiteral("Farba nawierzchniowa • RAL 9005 • Czarny mat: potrzeba 10.100 kg, w magazynie 10.000 kg.")},
        {{false, false, 1.0, card(QStringLiteral("t"), 4.0, 5.0)},
         QStringLiteral("Farba nawierzchniowa • RAL 9005 • Czarny mat: stan 4.000 kg, minimum 5.000 kg.")},
        {{true, false, 4.0000005, card(QStringLiteral("p"), 4.0, 5.0, true)},
         QStringLiteral("Podkład • RAL 9005 • Czarny mat: stan 4.000 kg, minimum 5.000 kg.")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(describePaintAvailability(row.row), row.text);
}

TEST(TestPricingPaintPlan, LowStockRowsOfTheRequiredLayers)
{
    // One card of each kind, so that a card of the wrong kind can be chosen for a layer further
    // down.
    const QList<Powder> powders{card(QStringLiteral("t"), 10.0, 5.0), card(QStringLiteral("p"), 5.0, 1.0, true),
                                card(QStringLiteral("c"), 3.0, 1.0, false, PaintCategory::clearcoat)};
    NewOrderPricing pricing;
    pricing.topcoatPowderId = QStringLiteral("t");
    // The first norm is kilograms per square metre, the second kilograms per rim. Rims are off
    // here, so just the first one counts.
    const PaintNorms norms{0.25, 0.5};

    // 39.9999998 m² × 0.25 = 9.9999999 kg: within the stock.
    EXPECT_TRUE(lowPaintStockRows(pricing, {1, 39.9999998, true}, powders, norms).isEmpty());
    // 40.4 m² × 0.25 = 10.1 kg, which is 0.1 kg more than the 10 kg in stock. The row appears
    // although the stock is above its own minimum of 5 kg.
    const QList<PaintPlanRow> shortRows = lowPaintStockRows(pricing, {1, 40.4, true}, powders, norms);
    ASSERT_EQ(shortRows.size(), 1);
    EXPECT_DOUBLE_EQ(shortRows.first().plannedKg, 10.1);
    EXPECT_EQ(shortRows.first().powder->id, QStringLiteral("t"));

    // A primer card chosen as top coat is no paint at all; a layer that is not required never gives a row.
    pricing.topcoatPowderId = QStringLiteral("p");
    pricing.primerPowderId = QStringLiteral("t");
    pricing.clearcoatPowderId = QStringLiteral("missing");
    const QList<PaintPlanRow> rows = lowPaintStockRows(pricing, {1, 2.0, true}, powders, norms);
    // The top coat needs just 2 × 0.25 = 0.5 kg, so it is the lack of a usable card that gives the
    // row. The wrong primer and clear coat ids add nothing while those layers are off.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows.first().isPrimer || rows.first().isClearcoat);
    EXPECT_EQ(rows.first().powder, std::nullopt);

    // With all three layers required, each has an id that leads to no usable card: a primer card
    // for the top coat, a top coat card for the primer and an unknown id for the clear coat.
    pricing.primer = pricing.clearcoat = true;
    EXPECT_EQ(lowPaintStockRows(pricing, {1, 2.0, true}, powders, norms).size(), 3);
}

TEST(TestPricingPaintPlan, RimsArePlannedPerPieceAndColourPaintingOffNeedsNoTopcoat)
{
    // The minimum is zero, so a row can come only from planned use above the 2 kg in stock.
    const QList<Powder> powders{card(QStringLiteral("t"), 2.0, 0.0)};
    NewOrderPricing pricing;
    pricing.wheelRenovation = true;
    pricing.topcoatPowderId = QStringLiteral("t");
    const PaintNorms norms{0.25, 0.6};
    // 4 rims × 0.6 = 2.4 kg whatever the area.
    const QList<PaintPlanRow> rows = lowPaintStockRows(pricing, {4, 0.0, true}, powders, norms);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows.first().plannedKg, 2.4);
    // 3 × 0.6 = 1.8 kg fits into the 2 kg, so the piece count alone decides between a row and
    // none.
    EXPECT_TRUE(lowPaintStockRows(pricing, {3, 0.0, true}, powders, norms).isEmpty());

    // The same four rims ran short above. Without colour painting the chosen top coat card is no
    // longer looked at.
    pricing.topcoat = false;
    EXPECT_TRUE(lowPaintStockRows(pricing, {4, 0.0, true}, powders, norms).isEmpty());
}

// An area of zero turns each line into a request to fill in the square metres instead of a use of
// 0.000 kg.
TEST(TestPricingPaintPlan, ConsumptionLinesNeedAnArea)
{
    const PaintNorms norms{0.25, 0.0};
    // 5 m² × 0.25 = 1.25 kg. The top coat line also states the norm, the primer and clear coat
    // lines do not.
    EXPECT_EQ(topcoatConsumptionText({1, 5.0, true}, norms),
              QStringLiteral("Planowane zużycie: 1.250 kg (0.250 kg/m²)"));
    EXPECT_EQ(primerConsumptionText({1, 5.0, true}, norms), QStringLiteral("Planowane zużycie podkładu: 1.250 kg"));
    // 0.0021 m² × 0.25 = 0.000525 kg, which rounds to 0.001 at three decimals.
    EXPECT_EQ(clearcoatConsumptionText({1, 0.0021, true}, norms), QStringLiteral("Planowane zużycie klaru: 0.001 kg"));
    EXPECT_EQ(topcoatConsumptionText({1, 0.0, true}, norms),
              QStringLiteral("Zużycie farby: uzupełnij m² przed malowaniem."));
    EXPECT_EQ(primerConsumptionText({1, 0.0, true}, norms),
              QStringLiteral("Zużycie podkładu: uzupełnij m² przed malowaniem."));
    EXPECT_EQ(clearcoatConsumptionText({1, 0.0, true}, norms),
              QStringLiteral("Zużycie klaru: uzupełnij m² przed malowaniem."));
}

// The check takes the pricing by reference. When a required layer names a card that is gone, it
// returns the message and clears that id, so each case lists the expected pricing as well as the
// text.
TEST(TestPricingPaintPlan, PaintsThatLeftTheStockBlockTheSave)
{
    const QString gone =
        QStringLiteral("Wybrana farba nie jest już dostępna. Wybierz ją ponownie lub przypisz później. Pozostałe dane "
                       "zachowano.");
    const QList<Powder> powders{card(QStringLiteral("t"), 10.0, 1.0), card(QStringLiteral("p"), 5.0, 1.0, true)};
    struct Row {
        const char* name;
        NewOrderPricing pricing;
        std::optional<QString> text;
        NewOrderPricing after;
    };
    NewOrderPricing later; // "Przypiszę farbę później" everywhere
    later.primer = later.clearcoat = true;

    // The clear coat is required but has no card yet. A layer left for later does not block the
    // save.
    NewOrderPricing fine = later;
    fine.topcoatPowderId = QStringLiteral("t");
    fine.primerPowderId = QStringLiteral("p");

    NewOrderPricing goneTopcoat = fine;
    goneTopcoat.topcoatPowderId = QStringLiteral("removed");
    NewOrderPricing goneTopcoatAfter = fine;
    goneTopcoatAfter.topcoatPowderId.reset();

    // Two layers lose their cards at once. Both ids are cleared in one pass and the message is
    // given once, while the top coat that is still in stock keeps its id.
    NewOrderPricing goneClearcoat = fine;
    goneClearcoat.clearcoatPowderId = QStringLiteral("removed");
    goneClearcoat.primerPowderId = QStringLiteral("also-removed");
    NewOrderPricing goneClearcoatAfter = fine;
    goneClearcoatAfter.primerPowderId.reset();

    // The primer is off: its stale id does not block; a blocked save drops it too.
    NewOrderPricing primerOff = fine;
    primerOff.primer = false;
    primerOff.primerPowderId = QStringLiteral("removed");

    // The top coat id is stale, but colour painting is off, so the check passes and the id stays
    // as it was.
    NewOrderPricing rimWithoutColour;
    rimWithoutColour.wheelRenovation = true;
    rimWithoutColour.topcoat = false;
    rimWithoutColour.topcoatPowderId = QStringLiteral("removed");

    const Row rows[] = {
        {"assign later", later, std::nullopt, later},
        {"all in stock", fine, std::nullopt, fine},
        {"top coat removed", goneTopcoat, gone, goneTopcoatAfter},
        {"clear coat removed", goneClearcoat, gone, goneClearcoatAfter},
        {"primer off", primerOff, std::nullopt, primerOff},
        {"no colour painting", rimWithoutColour, std::nullopt, rimWithoutColour},
    };
    for (const Row& row : rows) {
        // The check may change its argument, so it works on a copy and the table row stays as the
        // reference.
        NewOrderPricing pricing = row.pricing;
        EXPECT_EQ(checkChosenPaints(pricing, powders), row.text) << row.name;
        EXPECT_EQ(pricing, row.after) << row.name;
    }
}

} // namespace
} // namespace tinctoria
