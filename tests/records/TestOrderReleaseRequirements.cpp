/*
 * Checks three release flags that are off unless the JSON holds the boolean true. The reader
 * accepts any document without throwing in these cases, ignoring unknown keys and treating other
 * kinds of value as off. The writer puts out all three keys, including those that are false.
 */
#include "support/TestSupport.h"

#include "records/OrderReleaseRequirements.h"

using namespace tinctoria;

namespace {

// Expected values are positional: quality, photo, measurement. An empty pair of braces means all
// three are off.
struct ReleaseCase {
    const char* json;
    OrderReleaseRequirements expected;
};

class TestOrderReleaseRequirements : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(TestOrderReleaseRequirements, OnlyTheBooleanTrueRequires)
{
    EXPECT_EQ(OrderReleaseRequirements::fromJson(Json::parse(GetParam().json)), GetParam().expected) << GetParam().json;
}

// The number 1 and the text "true" do not switch a flag on, and the array of three trues is not
// read by position.
INSTANTIATE_TEST_SUITE_P(
    Values, TestOrderReleaseRequirements,
    ::testing::Values(ReleaseCase{R"({"require_quality": true, "require_photo": 1})", {true, false, false}},
                      ReleaseCase{"null", {}}, ReleaseCase{"[true, true, true]", {}},
                      ReleaseCase{R"({"require_photo": "true", "require_measurement": true})", {false, false, true}},
                      ReleaseCase{R"({"require_quality": null, "require_photo": true, "company_id": "c1"})",
                                  {false, true, false}}));

TEST(TestOrderReleaseRequirementsWriter, WritesThreeKeysInOrderAndReadsBack)
{
    const OrderReleaseRequirements all{true, true, true};
    EXPECT_EQ(all.toJson().dump(), R"({"require_quality":true,"require_photo":true,"require_measurement":true})");
    EXPECT_EQ(OrderReleaseRequirements{}.toJson().dump(),
              R"({"require_quality":false,"require_photo":false,"require_measurement":false})");
    // One flag set between two unset ones would expose a reader or writer that swaps neighbouring
    // keys.
    const OrderReleaseRequirements photoOnly{false, true, false};
    EXPECT_EQ(OrderReleaseRequirements::fromJson(photoOnly.toJson()), photoOnly);
}

} // namespace
