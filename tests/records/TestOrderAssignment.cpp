/*
 * Checks how an assignment's time passes between local time and stored UTC text, and that the
 * reader throws FormatError for an absent, mistyped or unparsable value. The fixture holds a zone
 * object because the expected UTC hour depends on the local zone.
 */
#include "support/TestSupport.h"

#include "support/LocalZone.h"

#include "records/OrderAssignment.h"

using namespace tinctoria;

namespace {

class TestOrderAssignment : public ::testing::Test {
    // Google Test builds a new fixture for each test, so this exists before the body runs and is
    // destroyed after it.
    test::LocalZone m_zone;
};

TEST_F(TestOrderAssignment, LocalTimeIsWrittenInUtcAndReadBackLocal)
{
    const OrderAssignment assignment{QStringLiteral("o1"), QStringLiteral("u1"), QStringLiteral("Ola"),
                                     *Instant::fromLocalFields(2024, 5, 1, 14, 30)};
    const Json stored = assignment.toJson();
    // 14:30 local is expected as 12:30Z, which holds only where the local offset on 1 May 2024 is
    // two hours.
    EXPECT_EQ(json::dump(stored), QByteArray(R"({"order_id":"o1","assigned_user_id":"u1","assigned_name":"Ola",)"
                                             R"("assigned_at":"2024-05-01T12:30:00.000Z"})"));
    const OrderAssignment read = OrderAssignment::fromRow(stored);
    EXPECT_EQ(read, assignment);
    EXPECT_FALSE(read.assignedAt.isUtc());
}

TEST_F(TestOrderAssignment, EveryValueIsRequired)
{
    const Json complete = Json::parse(
        R"({"order_id": "o1", "assigned_user_id": "u1", "assigned_name": "Ola", "assigned_at": "2024-05-01T12:30:00Z"})");
    EXPECT_NO_THROW(OrderAssignment::fromRow(complete));
    for (const auto& [key, _] : complete.items()) {
        Json missing = complete;
        missing.erase(key);
        EXPECT_THROW(OrderAssignment::fromRow(missing), FormatError) << key;
        Json mistyped = complete;
        mistyped[key] = 1;
        EXPECT_THROW(OrderAssignment::fromRow(mistyped), FormatError) << key;
    }
    Json unparsable = complete;
    // Month 13 is still a string, so this reaches the date parsing and not just the check of the
    // value's kind.
    unparsable["assigned_at"] = "2024-13-01T00:00:00Z";
    EXPECT_THROW(OrderAssignment::fromRow(unparsable), FormatError);
}

} // namespace
