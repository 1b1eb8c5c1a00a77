/*
 * Checks a set of twelve flags that show or hide sections of an order form. Reading starts from
 * everything shown, and only a JSON false hides a section; other values, missing keys and
 * non-object documents leave it visible. The tests build expected values with copyWith on the
 * default object, so they also rely on its rule that unset fields keep their value.
 */
#include "support/TestSupport.h"

#include "records/OrderFormPreferences.h"

using namespace tinctoria;

namespace {

// The exact compact text of a default object; a key added, renamed or moved in the writer must be
// changed here too.
constexpr const char* allShown = R"({"weight":true,"sandblasting":true,"surface_preparation":true,"clearcoat":true,)"
                                 R"("quantity":true,"area":true,"pricing":true,"topcoat":true,"primer":true,)"
                                 R"("deadline":true,"notes":true,"qr_label":true})";

TEST(TestOrderFormPreferences, OnlyBooleansHideSections)
{
    const auto read = OrderFormPreferences::fromJson(Json::parse(R"({"pricing": "false", "notes": false})"));
    EXPECT_TRUE(read.pricing);
    EXPECT_FALSE(read.notes);
    // Comparing whole objects also shows that the eleven other flags stayed true, including
    // pricing, whose value was the text "false".
    EXPECT_EQ(read, OrderFormPreferences{}.copyWith({.notes = false}));

    // Zero and null do not count as false, so of the three keys only topcoat hides its section.
    const auto numbers =
        OrderFormPreferences::fromJson(Json::parse(R"({"qr_label": 0, "area": null, "topcoat": false})"));
    EXPECT_EQ(numbers, OrderFormPreferences{}.copyWith({.topcoat = false}));
}

TEST(TestOrderFormPreferences, AnythingButAMapShowsEverySection)
{
    for (const char* text : {"null", "[false]", "false", R"("weight")", "{}"})
        EXPECT_EQ(OrderFormPreferences::fromJson(Json::parse(text)), OrderFormPreferences{}) << text;
}

TEST(TestOrderFormPreferences, WritesTheTwelveKeysInSectionOrder)
{
    EXPECT_EQ(OrderFormPreferences{}.toJson().dump(), allShown);
    const auto prefs = OrderFormPreferences{}.copyWith({.surfacePreparation = false, .qrLabel = false});
    EXPECT_FALSE(prefs.toJson()["surface_preparation"].get<bool>());
    EXPECT_FALSE(prefs.toJson()["qr_label"].get<bool>());
    EXPECT_EQ(OrderFormPreferences::fromJson(prefs.toJson()), prefs);
}

TEST(TestOrderFormPreferences, EveryKeyReadsIntoItsOwnFlag)
{
    // Hiding one key at a time must change exactly the matching flag, and round trip through the writer.
    const Json canonical = OrderFormPreferences{}.toJson();
    for (const auto& [key, _] : canonical.items()) {
        Json changed = canonical;
        changed[key] = false;
        const auto read = OrderFormPreferences::fromJson(changed);
        // Fails if the reader ignores the key, since the result would then equal the defaults.
        EXPECT_NE(read, OrderFormPreferences{}) << key;
        // Fails if the key lands in another flag, since the writer would then put false under a
        // different key.
        EXPECT_EQ(read.toJson(), changed) << key;
    }
}

TEST(TestOrderFormPreferences, CopyWithKeepsUnsetFlags)
{
    const auto hidden = OrderFormPreferences{}.copyWith({.weight = false, .primer = false});
    EXPECT_FALSE(hidden.weight);
    EXPECT_FALSE(hidden.primer);
    // An explicit true must be told apart from an unset field: weight is switched back on while
    // primer, not mentioned, stays hidden.
    const auto shownAgain = hidden.copyWith({.weight = true});
    EXPECT_TRUE(shownAgain.weight);
    EXPECT_FALSE(shownAgain.primer);
    EXPECT_EQ(hidden.copyWith({}), hidden);
}

} // namespace
