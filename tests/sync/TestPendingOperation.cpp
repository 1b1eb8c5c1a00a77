/*
 * Checks the form in which a queued change is saved and read back, and which payloads are let into
 * the queue. One sample operation is written to JSON, compared byte for byte and read again. The
 * tables and hand-made payloads that follow show what must be refused with FormatError, either
 * while reading an entry or while copying a caller's payload.
 */
#include "support/TestSupport.h"

#include "sync/PendingOperation.h"

#include <limits>

namespace tinctoria {
namespace {

PendingOperation sample()
{
    PendingOperation op;
    op.id = QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301");
    op.type = QStringLiteral("patch_order");
    // The price is written as 12.0 so that the text comparison notices if a floating-point number
    // loses its fraction and comes back as 12.
    op.payload =
        Json::parse(R"({"target_company_id":"c1","target_order_id":"o1","changes":{"status":"ready","price":12.0}})");
    op.createdAt = Instant::fromMicrosSinceEpoch(1714558830123000, true); // 2024-05-01T10:20:30.123Z
    return op;
}

TEST(TestPendingOperation, WritesTheKeysInOrder)
{
    // The adjacent literals join into one line without spaces between them, so key order and
    // number format are checked as well as the values.
    EXPECT_EQ(json::dump(sample().toJson()),
              QByteArray(R"({"id":"3f2504e0-4f89-41d3-9a0c-0305e82c3301","type":"patch_order",)"
                         R"("payload":{"target_company_id":"c1","target_order_id":"o1",)"
                         R"("changes":{"status":"ready","price":12.0}},"createdAt":"2024-05-01T10:20:30.123Z"})"));
}

TEST(TestPendingOperation, RoundTripsThroughText)
{
    PendingOperation op = sample();
    // 123000 microseconds plus 456 give .123456, so six digits are expected where the sample has
    // three.
    op.createdAt = op.createdAt.addMicros(456); // microseconds are written only when present
    const QByteArray text = json::dump(op.toJson());
    EXPECT_TRUE(text.contains(R"("createdAt":"2024-05-01T10:20:30.123456Z")")) << text.toStdString();
    const PendingOperation back = PendingOperation::fromJson(json::parse(text));
    EXPECT_EQ(back, op);
    // Writing the restored operation must give the same bytes, which also covers the order of keys
    // inside the payload.
    EXPECT_EQ(json::dump(back.toJson()), text);
}

TEST(TestPendingOperation, CreatedAtIsAlwaysWrittenInUtc)
{
    PendingOperation op = sample();
    // The moment stays the same and only its local form is chosen, so the text must not change.
    op.createdAt = op.createdAt.toLocal();
    EXPECT_EQ(op.toJson()["createdAt"], "2024-05-01T10:20:30.123Z");
}

struct BadEntry {
    const char* name;
    const char* json;
};

class TestPendingOperationBadEntry : public ::testing::TestWithParam<BadEntry> {};

TEST_P(TestPendingOperationBadEntry, IsRefused)
{
    // The text of each row is well-formed JSON, so the refusal comes from the entry's shape and
    // not from the parser.
    EXPECT_THROW(PendingOperation::fromJson(Json::parse(GetParam().json)), FormatError);
}

// After the first row, which is no object at all, each row drops or spoils one of the four keys
// and leaves the other three valid.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestPendingOperationBadEntry,
    ::testing::Values(
        BadEntry{"NotAnObject", R"(["id"])"},
        BadEntry{"MissingId", R"({"type":"delete","payload":{},"createdAt":"2024-05-01T10:20:30.123Z"})"},
        BadEntry{"NumericType", R"({"id":"x","type":5,"payload":{},"createdAt":"2024-05-01T10:20:30.123Z"})"},
        BadEntry{"PayloadArray", R"({"id":"x","type":"delete","payload":[],"createdAt":"2024-05-01T10:20:30.123Z"})"},
        BadEntry{"PayloadMissing", R"({"id":"x","type":"delete","createdAt":"2024-05-01T10:20:30.123Z"})"},
        BadEntry{"CreatedAtMissing", R"({"id":"x","type":"delete","payload":{}})"},
        BadEntry{"CreatedAtUnreadable", R"({"id":"x","type":"delete","payload":{},"createdAt":"yesterday"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TestPendingOperation, PayloadCopySharesNothingWithTheCaller)
{
    Json payload = Json::parse(R"({"table":"customers","data":{"id":"c1","rate":0.0,"tags":["a"]}})");
    Json copy = copyOperationPayload(payload);
    // Changes a nested array and a nested value after the copy was made; a shallow copy would show
    // both.
    payload["data"]["tags"].push_back("b");
    payload["data"]["id"] = "changed";
    EXPECT_EQ(json::dump(copy), QByteArray(R"({"table":"customers","data":{"id":"c1","rate":0.0,"tags":["a"]}})"));
}

TEST(TestPendingOperation, PayloadThatCannotBeSavedIsRefused)
{
    EXPECT_THROW(copyOperationPayload(Json::array()), FormatError);
    Json nan = Json::object();
    // JSON has no form for NaN or infinity, so such a number could not be read back as it was.
    nan["kg"] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(copyOperationPayload(nan), FormatError);
    Json nested = Json::object();
    // The bad number sits in an object within an array, so the check has to go down through both.
    nested["items"] = Json::array({Json::object({{"kg", std::numeric_limits<double>::infinity()}})});
    EXPECT_THROW(copyOperationPayload(nested), FormatError);
    Json badText = Json::object();
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is a plain bracket and cannot continue it.
    badText["name"] = std::string("\xC3\x28");
    EXPECT_THROW(copyOperationPayload(badText), FormatError);
}

} // namespace
} // namespace tinctoria
