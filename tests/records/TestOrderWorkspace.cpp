#include "support/TestSupport.h"

#include "records/OrderWorkspace.h"

using namespace tinctoria;

namespace {

TEST(TestOrderWorkspace, ReadsAFullRow)
{
    const OrderWorkspace workspace = OrderWorkspace::fromRow(Json::parse(R"({"order_id": "o1", "company_id": "c",
        "work_status": "hold", "hold_reason": "Brak farby", "location": "Regał B", "quality_note": "ok",
        "updated_name": "Ola", "color_ok": true, "quantity_ok": false, "packing_ok": true, "revision": 3.0,
        "updated_at": "2024-05-01T12:20:30.5+02:00"})"));
    EXPECT_EQ(workspace.workStatus, WorkProgress::hold);
    EXPECT_EQ(workspace.holdReason, QStringLiteral("Brak farby"));
    EXPECT_EQ(workspace.revision, 3);
    EXPECT_TRUE(workspace.colorOk);
    EXPECT_FALSE(workspace.quantityOk);
    EXPECT_TRUE(workspace.packingOk);
    ASSERT_TRUE(workspace.updatedAt.has_value());
    EXPECT_TRUE(workspace.updatedAt->isUtc()); // kept as parsed, not moved to local time
    EXPECT_EQ(workspace.updatedAt->toIso(), QStringLiteral("2024-05-01T10:20:30.500Z"));
}

TEST(TestOrderWorkspace, WritesChangesThenIdentityAndReadsBack)
{
    const OrderWorkspace workspace{QStringLiteral("o1"), QStringLiteral("r"), QStringLiteral("l"),
                                   QStringLiteral("q"), QStringLiteral("Ola"), WorkProgress::running,
                                   true, true, false, 7,
                                   Instant::fromMicrosSinceEpoch(1'714'558'830'000'000, false)};
    EXPECT_EQ(json::dump(workspace.changesToJson()),
              QByteArray(R"({"work_status":"running","hold_reason":"r","location":"l","color_ok":true,)"
                         R"("quantity_ok":true,"packing_ok":false,"quality_note":"q"})"));
    const Json stored = workspace.toJson();
    EXPECT_EQ(json::dump(stored),
              QByteArray(R"({"work_status":"running","hold_reason":"r","location":"l","color_ok":true,)"
                         R"("quantity_ok":true,"packing_ok":false,"quality_note":"q","order_id":"o1","revision":7,)"
                         R"("updated_name":"Ola","updated_at":"2024-05-01T10:20:30.000Z"})"));
    const OrderWorkspace read = OrderWorkspace::fromRow(stored);
    EXPECT_EQ(read.updatedAt->microsSinceEpoch(), workspace.updatedAt->microsSinceEpoch());
    EXPECT_EQ(read.toJson(), stored);
}

TEST(TestOrderWorkspace, DefaultStateHasNoUpdateTime)
{
    const OrderWorkspace fresh{QStringLiteral("o9")};
    const Json stored = fresh.toJson();
    EXPECT_TRUE(stored["updated_at"].is_null());
    EXPECT_EQ(stored["work_status"], "pending");
    EXPECT_EQ(OrderWorkspace::fromRow(stored), fresh);
    EXPECT_EQ(OrderWorkspace::fromRow(Json{{"order_id", "o9"}}), fresh);
}

struct LenientCase {
    const char* name;
    const char* row;
    OrderWorkspace expected;
};

void PrintTo(const LenientCase& c, std::ostream* os) { *os << c.name; }

class TestOrderWorkspaceLenient : public ::testing::TestWithParam<LenientCase> {};

TEST_P(TestOrderWorkspaceLenient, OddValuesNeverFail)
{
    EXPECT_EQ(OrderWorkspace::fromRow(Json::parse(GetParam().row)), GetParam().expected);
}

OrderWorkspace withStatus(WorkProgress status)
{
    OrderWorkspace w{QStringLiteral("o1")};
    w.workStatus = status;
    return w;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TestOrderWorkspaceLenient,
    ::testing::Values(
        LenientCase{"unknownStatus", R"({"order_id": "o1", "work_status": "paused"})", withStatus(WorkProgress::pending)},
        LenientCase{"capitalStatus", R"({"order_id": "o1", "work_status": "Hold"})", withStatus(WorkProgress::pending)},
        LenientCase{"numberStatus", R"({"order_id": "o1", "work_status": 2})", withStatus(WorkProgress::pending)},
        LenientCase{"done", R"({"order_id": "o1", "work_status": "done"})", withStatus(WorkProgress::done)},
        LenientCase{"textCheck", R"({"order_id": "o1", "color_ok": "true", "quantity_ok": 1, "packing_ok": null})",
                    OrderWorkspace{QStringLiteral("o1")}},
        LenientCase{"badTime", R"({"order_id": "o1", "updated_at": "wczoraj"})", OrderWorkspace{QStringLiteral("o1")}},
        LenientCase{"numberTime", R"({"order_id": "o1", "updated_at": 1714558830})",
                    OrderWorkspace{QStringLiteral("o1")}},
        LenientCase{"nullTime", R"({"order_id": "o1", "updated_at": null})", OrderWorkspace{QStringLiteral("o1")}}));

TEST(TestOrderWorkspace, OrderIdMustBeText)
{
    for (const char* row : {"{}", R"({"order_id": null})", R"({"order_id": 5})", "[]"})
        EXPECT_THROW(OrderWorkspace::fromRow(Json::parse(row)), FormatError) << row;
}

} // namespace
