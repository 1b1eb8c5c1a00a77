/*
 * Checks the JSON forms of a powder purchase order, above all its creation time. A row time is
 * turned into local time on reading, stored without a zone mark, and turned back into UTC when a
 * row is written. A stored text that ends in Z stays UTC. The fixture holds the time zone that the
 * expected local times rely on.
 */
#include "support/TestSupport.h"

#include "support/LocalZone.h"

#include "records/PowderPurchaseOrder.h"

using namespace tinctoria;

namespace {

class TestPowderPurchaseOrder : public ::testing::Test {
    // Being a member, it is built before each test body and destroyed after it. The expected local
    // time below is two hours ahead of UTC.
    test::LocalZone m_zone;
};

TEST_F(TestPowderPurchaseOrder, RowTimeBecomesLocalAndIsStoredWithoutZoneMark)
{
    const PowderPurchaseOrder order = PowderPurchaseOrder::fromRow(Json::parse(R"({"id": "o1", "supplier_id": "s1",
        "powder_id": "p1", "ral_color": "RAL 7016", "finish": "mat", "quantity_kg": 25,
        "created_at": "2024-05-01T10:20:30.123456+00:00", "notes": "pilne", "status": "sent"})"));
    EXPECT_FALSE(order.createdAt.isUtc());
    // 10:20:30 UTC becomes 12:20:30 local time, and all six digits of the fraction are kept.
    EXPECT_EQ(order.createdAt.toIso(), QStringLiteral("2024-05-01T12:20:30.123456"));

    const Json stored = order.toJson();
    EXPECT_EQ(json::dump(stored),
              QByteArray(R"({"id":"o1","supplierId":"s1","powderId":"p1","ralColor":"RAL 7016","finish":"mat",)"
                         R"("quantityKg":25.0,"createdAt":"2024-05-01T12:20:30.123456","notes":"pilne",)"
                         R"("status":"sent"})"));
    // The stored time has no zone mark, so it must be read as local time again for the orders to
    // be equal.
    EXPECT_EQ(PowderPurchaseOrder::fromJson(stored), order);
    // The row goes to the backend in UTC.
    EXPECT_EQ(json::dump(order.toRow(QStringLiteral("co"))),
              QByteArray(R"({"id":"o1","company_id":"co","supplier_id":"s1","powder_id":"p1",)"
                         R"("ral_color":"RAL 7016","finish":"mat","quantity_kg":25.0,"notes":"pilne",)"
                         R"("status":"sent","created_at":"2024-05-01T10:20:30.123456Z"})"));
}

TEST_F(TestPowderPurchaseOrder, StoredUtcTextIsKeptAsUtc)
{
    const PowderPurchaseOrder order = PowderPurchaseOrder::fromJson(Json::parse(R"({"id": "o1",
        "supplierId": "s1", "quantityKg": 1.5, "createdAt": "2024-05-01T10:20:30.000Z"})"));
    // Unlike fromRow, fromJson does not move the time to the local zone, so writing it again gives
    // the same text.
    EXPECT_TRUE(order.createdAt.isUtc());
    EXPECT_EQ(order.toJson()["createdAt"], "2024-05-01T10:20:30.000Z");
}

TEST_F(TestPowderPurchaseOrder, DefaultsAndRequired)
{
    const PowderPurchaseOrder order = PowderPurchaseOrder::fromRow(
        Json::parse(R"({"id": "o1", "supplier_id": "s1", "quantity_kg": 5, "created_at": "2024-05-01T10:20:30Z"})"));
    EXPECT_EQ(order.status, QStringLiteral("draft"));
    EXPECT_EQ(order.powderId, std::nullopt);
    EXPECT_TRUE(order.toJson()["powderId"].is_null());
    EXPECT_EQ(order.ralColor, QString());

    for (const char* key : {"id", "supplier_id", "quantity_kg", "created_at"}) {
        // A fresh row for each key keeps the other three required values in place.
        Json row =
            Json::parse(R"({"id": "o1", "supplier_id": "s1", "quantity_kg": 5, "created_at": "2024-05-01T10:20:30Z"})");
        row.erase(key);
        EXPECT_THROW(PowderPurchaseOrder::fromRow(row), FormatError) << key;
    }
    // A day that does not exist is refused and not rolled over into March.
    EXPECT_THROW(PowderPurchaseOrder::fromRow(Json::parse(
                     R"({"id": "o1", "supplier_id": "s1", "quantity_kg": 5, "created_at": "2024-02-30T10:00:00Z"})")),
                 FormatError);
}

} // namespace
