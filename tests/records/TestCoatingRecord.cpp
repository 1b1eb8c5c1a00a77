/*
 * Checks a coating record read from a row, written to the stored JSON and read back. Rows are
 * lenient about the two amounts, whereas the stored form demands the area; a row still needs its
 * order id and creation time. The fixture's zone object lives as long as each test, because times
 * are written as local text without an offset.
 */
#include "support/TestSupport.h"

#include "support/LocalZone.h"

#include "records/CoatingRecord.h"

using namespace tinctoria;

namespace {

class TestCoatingRecord : public ::testing::Test {
    test::LocalZone m_zone;
};

TEST_F(TestCoatingRecord, RowToJsonAndBack)
{
    // The row's own id is dropped: the record is identified by its order.
    const CoatingRecord record = CoatingRecord::fromRow(Json::parse(R"({"order_id": "o1", "id": "ignored",
        "created_at": "2024-01-15T08:00:00+01:00", "area_m2": 3.25, "powder_used_kg": 1})"));
    // 08:00+01:00 stays 08:00 because the test zone is one hour ahead of UTC in January.
    EXPECT_EQ(record.createdAt.toIso(), QStringLiteral("2024-01-15T08:00:00.000"));
    const Json stored = record.toJson();
    EXPECT_EQ(json::dump(stored), QByteArray(R"({"orderId":"o1","createdAt":"2024-01-15T08:00:00.000",)"
                                             R"("areaM2":3.25,"powderUsedKg":1.0})"));
    EXPECT_EQ(CoatingRecord::fromJson(stored), record);
}

TEST_F(TestCoatingRecord, AmountsDefaultInRowsButAreRequiredInTheDataFile)
{
    const CoatingRecord record = CoatingRecord::fromRow(
        Json::parse(R"({"order_id": "o1", "created_at": "2024-01-15T07:00:00Z", "area_m2": null})"));
    // The area is null and the powder column is absent; both read as zero.
    EXPECT_EQ(record.areaM2, 0.0);
    EXPECT_EQ(record.powderUsedKg, 0.0);

    Json stored = record.toJson();
    stored.erase("areaM2");
    EXPECT_THROW(CoatingRecord::fromJson(stored), FormatError);
    EXPECT_THROW(CoatingRecord::fromRow(Json::parse(R"({"order_id": "o1"})")), FormatError);
    EXPECT_THROW(CoatingRecord::fromRow(Json::parse(R"({"created_at": "2024-01-15T07:00:00Z"})")), FormatError);
}

} // namespace
