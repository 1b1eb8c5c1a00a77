/*
 * Checks that an assignee written to JSON keeps its four keys in a fixed order and its non-ASCII
 * text, and reads back equal. The reader is then given copies with one key missing or of the wrong
 * kind, and must throw FormatError.
 */
#include "support/TestSupport.h"

#include "records/OrderAssignee.h"

using namespace tinctoria;

namespace {

TEST(TestOrderAssignee, RoundTripInKeyOrder)
{
    const OrderAssignee assignee{QStringLiteral("u1"), QStringLiteral("Właściciel"), true, false};
    const Json stored = assignee.toJson();
    EXPECT_EQ(json::dump(stored),
              QByteArray(R"({"id":"u1","name":"Właściciel","can_edit":true,"can_internal":false})"));
    EXPECT_EQ(OrderAssignee::fromJson(stored), assignee);
}

TEST(TestOrderAssignee, EveryValueIsRequired)
{
    const Json complete = OrderAssignee{QStringLiteral("u1"), QStringLiteral("Ola"), true, true}.toJson();
    for (const auto& [key, _] : complete.items()) {
        Json missing = complete;
        missing.erase(key);
        EXPECT_THROW(OrderAssignee::fromJson(missing), FormatError) << key;
        Json mistyped = complete;
        // The kinds are swapped: the two texts become a boolean and the two flags become the text
        // "true", so a reader that converts between kinds fails here.
        mistyped[key] = key == "id" || key == "name" ? Json(true) : Json("true");
        EXPECT_THROW(OrderAssignee::fromJson(mistyped), FormatError) << key;
    }
}

} // namespace
