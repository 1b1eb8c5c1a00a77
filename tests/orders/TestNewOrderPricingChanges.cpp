// How the pricing of a new order follows the rim renovation switch, the mode choices and the paint choices.

#include "support/TestSupport.h"

#include "orders/NewOrderPricingChanges.h"

namespace tinctoria {
namespace {

// The name is built from the colour, so the powders in a test differ in id, name and colour.
Powder paint(const QString& id, const QString& ral)
{
    Powder powder;
    powder.id = id;
    powder.name = QStringLiteral("Farba ") + ral;
    powder.ralColor = ral;
    return powder;
}

// A general order with prices, hours and paints filled in, so that whatever the switch fails to
// clear shows up in the comparison with a nearly default pricing.
NewOrderPricing typedGeneralOrder()
{
    NewOrderPricing pricing;
    pricing.paintingPrice = QStringLiteral("40");
    pricing.primer = true;
    pricing.primerPrice = QStringLiteral("5");
    pricing.primerPowderId = QStringLiteral("p-1");
    pricing.clearcoatPrice = QStringLiteral("6");
    pricing.sandblastingPrice = QStringLiteral("7");
    pricing.sandblastingHours = QStringLiteral("2");
    pricing.surfacePreparation = true;
    pricing.surfacePreparationPrice = QStringLiteral("8");
    pricing.surfacePreparationHours = QStringLiteral("3");
    pricing.topcoatPowderId = QStringLiteral("t-1");
    pricing.clearcoatPowderId = QStringLiteral("c-1");
    pricing.ralColor = QStringLiteral("RAL 9005");
    pricing.cncTurning = true;
    return pricing;
}

TEST(TestNewOrderPricingChanges, RimSwitchOnSetsTheRenovationScope)
{
    NewOrderPricing pricing = typedGeneralOrder();
    OrderFormPreferences sections;
    // All the sections that the renovation shows start hidden, and so do weight and deadline,
    // which it must not touch.
    sections.quantity = sections.area = sections.pricing = sections.topcoat = sections.primer = false;
    sections.clearcoat = sections.sandblasting = sections.surfacePreparation = false;
    sections.weight = sections.deadline = false;
    // An empty name and a quantity of exactly "1" are the values that the switch may replace.
    WheelSwitchFields fields{sections, QString(), QStringLiteral("1")};

    switchWheelRenovation(pricing, fields, true);

    // Built from the defaults, so the equality also proves what is cleared: the prices, hours,
    // paints and colour typed before, and surface preparation, are all gone. Only CNC turning is
    // carried over from the general order.
    NewOrderPricing expected;
    expected.wheelRenovation = true;
    expected.paintingMode = QStringLiteral("set");
    expected.stripping = expected.sandblasting = expected.primer = expected.clearcoat = true;
    expected.cncTurning = true; // kept
    EXPECT_EQ(pricing, expected);
    EXPECT_EQ(fields.itemName, QStringLiteral("Renowacja felg"));
    EXPECT_EQ(fields.quantity, QStringLiteral("4"));
    OrderFormPreferences shown = sections;
    shown.quantity = shown.area = shown.pricing = shown.topcoat = shown.primer = true;
    shown.clearcoat = shown.sandblasting = shown.surfacePreparation = true;
    EXPECT_EQ(fields.sections, shown); // weight and deadline keep their value
}

TEST(TestNewOrderPricingChanges, RimSwitchKeepsATypedNameAndAnyOtherQuantity)
{
    // The quantity is compared as text and only "1" is replaced by "4". "01" and "1 " would read
    // as the same number but count as typed by the user, and an empty field stays empty.
    for (const char* quantity : {"2", "01", "", "1 "}) {
        NewOrderPricing pricing;
        WheelSwitchFields fields{{}, QStringLiteral("Felgi BMW"), QString::fromLatin1(quantity)};
        switchWheelRenovation(pricing, fields, true);
        EXPECT_EQ(fields.itemName, QStringLiteral("Felgi BMW"));
        EXPECT_EQ(fields.quantity, QString::fromLatin1(quantity));
    }
}

TEST(TestNewOrderPricingChanges, RimSwitchOffTurnsColourPaintingBackOn)
{
    NewOrderPricing pricing;
    WheelSwitchFields fields{{}, QString(), QStringLiteral("1")};
    switchWheelRenovation(pricing, fields, true);
    // Colour painting is turned off during the renovation so that the check below shows the switch
    // turning it on again, and not just leaving it on.
    setColourPainting(pricing, false);
    pricing.paintingPrice = QStringLiteral("400");
    pricing.cncTurning = true;
    pricing.primerPowderId = QStringLiteral("p-1");

    // Leaving the renovation resets the mode, the painting price, stripping and CNC turning, but
    // it does not bring back the values from before the renovation.
    switchWheelRenovation(pricing, fields, false);

    EXPECT_FALSE(pricing.wheelRenovation);
    EXPECT_TRUE(pricing.topcoat);
    EXPECT_EQ(pricing.paintingMode, QStringLiteral("m2"));
    EXPECT_TRUE(pricing.paintingPrice.isEmpty());
    EXPECT_FALSE(pricing.stripping);
    EXPECT_FALSE(pricing.cncTurning);
    // Sandblasting, primer and clear coat stay as the renovation left them, with the chosen paint.
    EXPECT_TRUE(pricing.sandblasting && pricing.primer && pricing.clearcoat);
    EXPECT_EQ(pricing.primerPowderId, QStringLiteral("p-1"));
    EXPECT_EQ(fields.quantity, QStringLiteral("4"));
}

TEST(TestNewOrderPricingChanges, ADifferentModeEmptiesItsPrice)
{
    // Pointers to the function and to the two fields let one loop run the same check for painting,
    // primer and clear coat.
    struct Row {
        void (*choose)(NewOrderPricing&, const QString&);
        QString NewOrderPricing::*mode;
        QString NewOrderPricing::*price;
    };
    const Row rows[] = {{&choosePaintingMode, &NewOrderPricing::paintingMode, &NewOrderPricing::paintingPrice},
                        {&choosePrimerMode, &NewOrderPricing::primerMode, &NewOrderPricing::primerPrice},
                        {&chooseClearcoatMode, &NewOrderPricing::clearcoatMode, &NewOrderPricing::clearcoatPrice}};
    for (const Row& row : rows) {
        NewOrderPricing pricing;
        pricing.*(row.price) = QStringLiteral("40");
        // The modes start as m2, so this choice changes nothing and the price of 40 must stay.
        // Only the move to item empties it, since a price per m² has no meaning per piece.
        row.choose(pricing, QStringLiteral("m2"));
        EXPECT_EQ(pricing.*(row.price), QStringLiteral("40"));
        row.choose(pricing, QStringLiteral("item"));
        EXPECT_EQ(pricing.*(row.mode), QStringLiteral("item"));
        EXPECT_TRUE((pricing.*(row.price)).isEmpty());
    }
}

TEST(TestNewOrderPricingChanges, TopcoatPaintBringsItsColour)
{
    const QList<Powder> powders{paint(QStringLiteral("t-1"), QStringLiteral("RAL 7016")),
                                paint(QStringLiteral("t-2"), QStringLiteral("RAL 9005"))};
    NewOrderPricing pricing;
    // A colour typed by hand gives way to the colour of the chosen powder, looked up in the list
    // by its id.
    pricing.ralColor = QStringLiteral("zielony");
    chooseTopcoatPaint(pricing, QStringLiteral("t-2"), powders);
    EXPECT_EQ(pricing.topcoatPowderId, QStringLiteral("t-2"));
    EXPECT_EQ(pricing.ralColor, QStringLiteral("RAL 9005"));

    // Outside a renovation the colour stays for the field that shows again.
    chooseTopcoatPaint(pricing, std::nullopt, powders);
    EXPECT_EQ(pricing.topcoatPowderId, std::nullopt);
    EXPECT_EQ(pricing.ralColor, QStringLiteral("RAL 9005"));

    // In a renovation, taking the paint away also empties the colour. The paint is chosen first so
    // that there is a colour to lose: RAL 7016 from t-1.
    pricing.wheelRenovation = true;
    chooseTopcoatPaint(pricing, QStringLiteral("t-1"), powders);
    chooseTopcoatPaint(pricing, std::nullopt, powders);
    EXPECT_TRUE(pricing.ralColor.isEmpty());
}

TEST(TestNewOrderPricingChanges, ColourPaintingOffDropsPaintAndColour)
{
    NewOrderPricing pricing;
    pricing.wheelRenovation = true;
    pricing.topcoatPowderId = QStringLiteral("t-1");
    pricing.ralColor = QStringLiteral("RAL 9005");
    // Turning colour painting off clears the paint and the colour together, so no powder stays
    // tied to an order without a top coat, and a top coat is no longer required.
    setColourPainting(pricing, false);
    EXPECT_FALSE(pricing.topcoat);
    EXPECT_FALSE(pricing.topcoatRequired());
    EXPECT_EQ(pricing.topcoatPowderId, std::nullopt);
    EXPECT_TRUE(pricing.ralColor.isEmpty());
}

} // namespace
} // namespace tinctoria
