// The new-order form seen as its pricing: every pricing field goes both ways, the totals come from every element,
// and the rim renovation switch reshapes the element and the shown sections of the form.

#include "support/TestSupport.h"

#include "orders/NewOrderFormPricing.h"

namespace tinctoria::test {
namespace {

// Every field away from its default, so a field carried one way only comes back different.
NewOrderPricing everyFieldSet()
{
    NewOrderPricing p;
    p.wheelRenovation = true;
    p.stripping = true;
    p.cncTurning = true;
    p.paintingMode = QStringLiteral("set");
    p.paintingPrice = QStringLiteral("400");
    p.surfacePreparation = true;
    p.surfacePreparationMode = QStringLiteral("hour");
    p.surfacePreparationPrice = QStringLiteral("90");
    p.surfacePreparationHours = QStringLiteral("2");
    p.sandblasting = true;
    p.sandblastingMode = QStringLiteral("hour");
    p.sandblastingPrice = QStringLiteral("120");
    p.sandblastingHours = QStringLiteral("1,5");
    p.primer = true;
    p.primerMode = QStringLiteral("item");
    p.primerPrice = QStringLiteral("10");
    p.primerPowderId = QStringLiteral("primer-1");
    // Top coat and VAT are on by default, so false is the value that differs for these two.
    p.topcoat = false;
    p.topcoatPowderId = QStringLiteral("topcoat-1");
    p.clearcoat = true;
    p.clearcoatMode = QStringLiteral("item");
    p.clearcoatPrice = QStringLiteral("12,5");
    p.clearcoatPowderId = QStringLiteral("clear-1");
    p.ralColor = QStringLiteral("RAL 7016");
    p.addVat = false;
    return p;
}

TEST(TestNewOrderFormPricing, EveryPricingFieldGoesBothWaysAndNothingElseMoves)
{
    const NewOrderPricing set = everyFieldSet();
    // Guards the test itself: if the set equalled the defaults, the round trip would prove
    // nothing.
    ASSERT_NE(set, NewOrderPricing{});
    NewOrderForm form;
    form.itemName = QStringLiteral("Brama");
    form.quantity = QStringLiteral("3");
    form.notes = QStringLiteral("ostrożnie");
    setPricing(form, set);
    EXPECT_EQ(pricingOf(form), set);
    // Single form fields are read as well, because two functions that swapped the same pair of
    // fields would still pass the round trip.
    EXPECT_EQ(form.paintingPrice, QStringLiteral("400"));
    EXPECT_EQ(form.clearcoatPowderId, QStringLiteral("clear-1"));
    EXPECT_EQ(form.itemName, QStringLiteral("Brama"));
    EXPECT_EQ(form.quantity, QStringLiteral("3"));
    EXPECT_EQ(form.notes, QStringLiteral("ostrożnie"));

    // Writing the defaults over a filled form must also clear the texts and the chosen powders, so
    // nothing of the earlier pricing survives.
    setPricing(form, NewOrderPricing{});
    EXPECT_EQ(pricingOf(form), NewOrderPricing{});
}

TEST(TestNewOrderFormPricing, QuantitiesCountEveryElement)
{
    struct Row {
        const char* what;
        QString quantity;
        QString area;
        OrderQuantities expected;
    };
    OrderItem extra;
    extra.quantity = 2;
    extra.areaM2 = 1.5;
    // The extra element adds 2 pieces and 1.5 m², so typed 3 and "2,5" give 5 pieces and 4.0 m²;
    // its area is added once, not multiplied by its quantity. An empty area counts as a readable
    // zero, while "abc" adds nothing and turns the last value false.
    const Row rows[] = {
        {"typed", QStringLiteral("3"), QStringLiteral("2,5"), {5, 4.0, true}},
        {"empty area", QStringLiteral("1"), QString(), {3, 1.5, true}},
        {"unreadable area", QStringLiteral("1"), QStringLiteral("abc"), {3, 1.5, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NewOrderForm form;
        form.quantity = row.quantity;
        form.area = row.area;
        form.extraItems = {extra};
        EXPECT_EQ(quantitiesOf(form), row.expected);
    }
}

TEST(TestNewOrderFormPricing, RimRenovationSwitchReshapesTheForm)
{
    NewOrderForm form;
    // Two sections the renovation needs and one it does not are hidden, to tell a section that is
    // brought back from one left alone.
    form.sections.area = false;
    form.sections.primer = false;
    form.sections.notes = false;
    form.quantity = QStringLiteral("1");
    form.paintingPrice = QStringLiteral("40");
    form.topcoatPowderId = QStringLiteral("topcoat-1");
    form.ralColor = QStringLiteral("RAL 9005");

    switchFormWheelRenovation(form, true);
    EXPECT_TRUE(form.wheelRenovation);
    EXPECT_EQ(form.itemName, QStringLiteral("Renowacja felg"));
    // The starting quantity of 1 becomes a set of four rims.
    EXPECT_EQ(form.quantity, QStringLiteral("4"));
    EXPECT_EQ(form.paintingMode, QStringLiteral("set"));
    // The 40 was a price per m² and would be wrong per set, so it is emptied. The paint and its
    // colour are dropped too and have to be chosen again.
    EXPECT_TRUE(form.paintingPrice.isEmpty());
    EXPECT_EQ(form.topcoatPowderId, std::nullopt);
    EXPECT_TRUE(form.ralColor.isEmpty());
    EXPECT_TRUE(form.sections.area);
    EXPECT_TRUE(form.sections.primer);
    EXPECT_FALSE(form.sections.notes); // not one the renovation needs
    EXPECT_TRUE(form.pricedPerPiece());

    // A name other than the one the switch filled in has to survive switching back.
    form.itemName = QStringLiteral("Felgi BBS");
    switchFormWheelRenovation(form, false);
    EXPECT_FALSE(form.wheelRenovation);
    EXPECT_TRUE(form.topcoat);
    EXPECT_EQ(form.paintingMode, QStringLiteral("m2"));
    EXPECT_EQ(form.itemName, QStringLiteral("Felgi BBS"));
    // Switching off does not restore the earlier quantity: the 4 stays, while the mode returns to
    // m2 and stripping goes off.
    EXPECT_EQ(form.quantity, QStringLiteral("4"));
    EXPECT_FALSE(form.stripping);
}

} // namespace
} // namespace tinctoria::test
