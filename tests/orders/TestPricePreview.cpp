// The live price preview of a new order: which text it shows and the sums behind it, in whole grosze.

#include "support/TestSupport.h"

#include "orders/PricePreview.h"

namespace tinctoria {
namespace {

// The name becomes part of the test's name, so it may hold only letters and digits. The lines are
// the complete expected text, one entry for a message or a net price and two when VAT is shown.
struct PreviewCase {
    const char* name;
    NewOrderPricing pricing;
    OrderQuantities quantities;
    QStringList lines;
};

// Prices stay text, as typed into the fields, so reading commas, blanks and letters is part of
// what is tested.
NewOrderPricing painting(const QString& mode, const QString& price, bool vat)
{
    NewOrderPricing pricing;
    pricing.paintingMode = mode;
    pricing.paintingPrice = price;
    pricing.addVat = vat;
    return pricing;
}

// The same pricing with the rim switch on, where "set" means a price for four rims.
NewOrderPricing wheels(const QString& mode, const QString& price, bool vat)
{
    NewOrderPricing pricing = painting(mode, price, vat);
    pricing.wheelRenovation = true;
    return pricing;
}

// Mixes the ways of billing: painting, clear coat and preparation by area, primer per piece,
// sandblasting by the hour. The clear coat keeps its default mode, which is per square metre.
// Commas and points are mixed as well.
NewOrderPricing withServices()
{
    NewOrderPricing pricing = painting(QStringLiteral("m2"), QStringLiteral("40"), true);
    pricing.primer = true;
    pricing.primerMode = QStringLiteral("item");
    pricing.primerPrice = QStringLiteral("7,5");
    pricing.clearcoat = true;
    pricing.clearcoatPrice = QStringLiteral("14.99");
    pricing.sandblasting = true;
    pricing.sandblastingMode = QStringLiteral("hour");
    pricing.sandblastingPrice = QStringLiteral("120");
    pricing.sandblastingHours = QStringLiteral("1,25");
    pricing.surfacePreparation = true;
    pricing.surfacePreparationPrice = QStringLiteral("8");
    return pricing;
}

// All three extras are on and have readable prices, so if one of them counted, the total would
// differ from 4 × 250 = 1000.
NewOrderPricing wheelsWithIgnoredPrices()
{
    NewOrderPricing pricing = wheels(QStringLiteral("item"), QStringLiteral("250"), false);
    pricing.primer = pricing.clearcoat = pricing.sandblasting = true;
    pricing.primerPrice = QStringLiteral("30");
    pricing.clearcoatPrice = QStringLiteral("30");
    pricing.sandblastingPrice = QStringLiteral("30");
    return pricing;
}

NewOrderPricing invalidHours()
{
    NewOrderPricing pricing = painting(QStringLiteral("m2"), QStringLiteral("40"), true);
    pricing.sandblasting = true;
    pricing.sandblastingHours = QStringLiteral("abc"); // counted even while billed per m²
    return pricing;
}

// The counterpart of invalidHours: there an unreadable field belongs to a service that is on and
// spoils the whole preview, here the layer is off and 2.5 × 40 = 100 is still shown.
NewOrderPricing invalidPrimerOff()
{
    NewOrderPricing pricing = painting(QStringLiteral("m2"), QStringLiteral("40"), false);
    pricing.primerPrice = QStringLiteral("abc"); // primer off: its field does not count
    return pricing;
}

// Shown when nothing is wrong but a price or an area is still missing. The text for invalid input
// is kept apart because that input has to be corrected.
const QString incomplete = QStringLiteral("Wycena do uzupełnienia — zlecenie można przyjąć.");
const QString invalid = QStringLiteral("Sprawdź powierzchnię, ceny i czas pracy.");

class TestPricePreview : public ::testing::TestWithParam<PreviewCase> {};

// Compares the whole list, so a missing or an additional line fails too.
TEST_P(TestPricePreview, ShowsTheTextOfTheTypedPrices)
{
    EXPECT_EQ(pricePreview(GetParam().pricing, GetParam().quantities).lines, GetParam().lines);
}

// The braces after each pricing hold the pieces, the area and whether the area could be read. An
// area of 0.0 that was read gives the incomplete text, while the same 0.0 marked unreadable gives
// the invalid one. Six rims at 400 per set are 6 / 4 = 1.5 sets, so 600. For the half grosz, 0.1 ×
// 0.05 = 0.005 becomes 0.01.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestPricePreview,
    ::testing::Values(
        PreviewCase{"PerM2WithVat",
                    painting(QStringLiteral("m2"), QStringLiteral("40"), true),
                    {1, 2.5, true},
                    {QStringLiteral("Netto: 100.00 zł  •  VAT: 23.00 zł"), QStringLiteral("Brutto: 123.00 zł")}},
        PreviewCase{"PerM2WithoutArea",
                    painting(QStringLiteral("m2"), QStringLiteral("40"), true),
                    {1, 0.0, true},
                    {incomplete}},
        PreviewCase{"RimSetOfSixIsOneAndAHalfSets",
                    wheels(QStringLiteral("set"), QStringLiteral("400"), false),
                    {6, 0.0, true},
                    {QStringLiteral("Cena netto: 600.00 zł")}},
        PreviewCase{"PerItemNeedsNoArea",
                    painting(QStringLiteral("item"), QStringLiteral("12,5"), false),
                    {3, 0.0, true},
                    {QStringLiteral("Cena netto: 37.50 zł")}},
        // 0.333 × 10.01 = 3.33333 -> 3.33; VAT 0.7659 -> 0.77 (halves away from zero per line).
        PreviewCase{"HalvesRoundPerLine",
                    painting(QStringLiteral("m2"), QStringLiteral("10.01"), true),
                    {1, 0.333, true},
                    {QStringLiteral("Netto: 3.33 zł  •  VAT: 0.77 zł"), QStringLiteral("Brutto: 4.10 zł")}},
        PreviewCase{"HalfGroszRoundsUp",
                    painting(QStringLiteral("m2"), QStringLiteral("0.05"), false),
                    {1, 0.1, true},
                    {QStringLiteral("Cena netto: 0.01 zł")}},
        // 100 + 10 × 7.50 + 2.5 × 14.99 (37.475 -> 37.48) + 2.5 × 8 + 1.25 h × 120 = 382.48; VAT per line
        // 23.00 + 17.25 + 8.62 + 4.60 + 34.50 = 87.97.
        PreviewCase{"EveryServiceIsALine",
                    withServices(),
                    {10, 2.5, true},
                    {QStringLiteral("Netto: 382.48 zł  •  VAT: 87.97 zł"), QStringLiteral("Brutto: 470.45 zł")}},
        PreviewCase{"RimPricesOfLayersAndServicesDoNotCount",
                    wheelsWithIgnoredPrices(),
                    {4, 3.0, true},
                    {QStringLiteral("Cena netto: 1000.00 zł")}},
        PreviewCase{"NoPaintingPrice", painting(QStringLiteral("item"), QString(), true), {3, 2.0, true}, {incomplete}},
        PreviewCase{
            "NegativePrice", painting(QStringLiteral("m2"), QStringLiteral("-3"), true), {1, 2.5, true}, {invalid}},
        PreviewCase{
            "UnreadablePrice", painting(QStringLiteral("m2"), QStringLiteral("abc"), true), {1, 2.5, true}, {invalid}},
        PreviewCase{
            "UnreadableArea", painting(QStringLiteral("m2"), QStringLiteral("40"), true), {1, 0.0, false}, {invalid}},
        PreviewCase{"HoursOfAServiceThatIsOn", invalidHours(), {1, 2.5, true}, {invalid}},
        PreviewCase{
            "FieldOfALayerThatIsOff", invalidPrimerOff(), {1, 2.5, true}, {QStringLiteral("Cena netto: 100.00 zł")}}),
    [](const ::testing::TestParamInfo<PreviewCase>& info) { return std::string(info.param.name); });

TEST(TestPricePreviewSums, GrossIsNetPlusVatInGrosze)
{
    NewOrderPricing pricing = painting(QStringLiteral("m2"), QStringLiteral("33.33"), true);
    // 3 × 33.33 = 99.99, so 9999 grosze. VAT at 23 % is 22.9977, rounded to 2300. The gross is the
    // sum of these two rounded numbers, which is why the shown amounts add up exactly.
    const PricePreview preview = pricePreview(pricing, {1, 3.0, true});
    EXPECT_EQ(preview.state, PricePreview::State::priced);
    EXPECT_EQ(preview.netGrosze, 9999);
    EXPECT_EQ(preview.vatGrosze, 2300);
    EXPECT_EQ(preview.grossGrosze, 12299);

    // With VAT off the tax is zero and the gross equals the net, so both fields can be read
    // whatever the setting.
    pricing.addVat = false;
    const PricePreview net = pricePreview(pricing, {1, 3.0, true});
    EXPECT_EQ(net.vatGrosze, 0);
    EXPECT_EQ(net.grossGrosze, 9999);
}

TEST(TestPricePreviewSums, LayerTotalsFollowTheirMode)
{
    // No painting price is set: each layer's total depends on its own price and mode, not on the
    // state of the full preview.
    NewOrderPricing pricing;
    pricing.primer = pricing.clearcoat = true;
    pricing.primerMode = QStringLiteral("item");
    pricing.primerPrice = QStringLiteral("7,5");
    pricing.clearcoatPrice = QStringLiteral("12");
    // Primer is billed per piece, 4 × 7.50 = 30.00. The clear coat keeps its default mode per
    // square metre, 2.25 × 12 = 27.00.
    const OrderQuantities quantities{4, 2.25, true};
    EXPECT_EQ(primerTotalText(pricing, quantities), QStringLiteral("Podkład razem: 30.00 zł"));
    EXPECT_EQ(clearcoatTotalText(pricing, quantities), QStringLiteral("Klar razem: 27.00 zł"));
    // An unreadable price counts as zero in this text, unlike the full preview, which replaces the
    // sums with a message.
    pricing.clearcoatPrice = QStringLiteral("abc");
    EXPECT_EQ(clearcoatTotalText(pricing, quantities), QStringLiteral("Klar razem: 0.00 zł"));
}

} // namespace
} // namespace tinctoria
