/*
 * Checks reading, validating and writing a coating measurement. Most tests start from one valid
 * map, change a detail and pass it to fromJson, which both parses and validates. Broken limits
 * must end in one fixed user message, while absent or mistyped values are only required to raise a
 * FormatError. Values that JSON text cannot express are set on the parsed object, and validate is
 * then called directly.
 */
#include "support/TestSupport.h"

#include "records/CoatingMeasurement.h"

#include <functional>
#include <limits>

using namespace tinctoria;

namespace {

// Every rejected row of the table expects this exact text, whichever limit it breaks, so a change
// of wording in the validation must be repeated here.
const QString kRejected =
    QStringLiteral("Uzupełnij miejsca pomiaru i odczyty od 0 do 100 000 µm. Sprawdź wymagany zakres.");

// Each call parses a new map, so a test can alter its copy without affecting the next one. Both
// limits are set, and one number of each kind is integral and one fractional, which covers both
// JSON number forms.
Json validMap()
{
    return Json::parse(R"({
        "id": "3f2b8c1e-9d4a-4b7e-8f00-1234567890ab",
        "measuredAt": "2024-05-01T10:20:30.123Z",
        "inspector": "Anna Nowak",
        "device": "Elcometer 456",
        "notes": "",
        "minimum": 60,
        "maximum": 120.5,
        "points": [{"place": "Brzeg", "microns": 80}, {"place": "Środek", "microns": 95.5}]
    })");
}

// A count of 0 gives an empty list, not null, and each place gets a distinct nonblank name, so the
// number of points is the one thing that varies.
Json points(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"place", "P" + std::to_string(i)}, {"microns", 70}});
    return list;
}

// One change to the valid map and whether the result must still be accepted. The text in what also
// becomes the test's name.
struct ValidationRow {
    const char* what;
    std::function<void(Json&)> change;
    bool accepted;
};

class TestCoatingMeasurement : public ::testing::TestWithParam<ValidationRow> {};

TEST_P(TestCoatingMeasurement, validatesWithOneMessage)
{
    Json map = validMap();
    GetParam().change(map);
    if (GetParam().accepted) {
        EXPECT_NO_THROW(CoatingMeasurement::fromJson(map));
        return;
    }
    try {
        CoatingMeasurement::fromJson(map);
        // FAIL is reached only if fromJson returned normally. An exception of another type is not
        // caught here and fails the test as well.
        FAIL() << "accepted";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), kRejected);
    }
}

// Limits are inclusive: an inspector of 200 passes and 201 fails, notes of 2000 pass and 2001
// fail, and 50 points pass where 51 fail. Readings run from 0 to 100000 with both ends allowed,
// and minimum and maximum are held to that range too.
const ValidationRow kValidationRows[] = {
    {"valid as is", [](Json&) {}, true},
    {"upper-case id", [](Json& m) { m["id"] = "3F2B8C1E-9D4A-4B7E-8F00-1234567890AB"; }, true},
    {"id without dashes", [](Json& m) { m["id"] = "3f2b8c1e9d4a4b7e8f001234567890ab"; }, false},
    {"id with a trailing character", [](Json& m) { m["id"] = "3f2b8c1e-9d4a-4b7e-8f00-1234567890abc"; }, false},
    {"id not hexadecimal", [](Json& m) { m["id"] = "3f2b8c1e-9d4a-4b7e-8f00-1234567890ag"; }, false},
    {"blank inspector", [](Json& m) { m["inspector"] = "   "; }, false},
    {"inspector of 200", [](Json& m) { m["inspector"] = std::string(200, 'a'); }, true},
    {"inspector of 201", [](Json& m) { m["inspector"] = std::string(201, 'a'); }, false},
    {"device of 201", [](Json& m) { m["device"] = std::string(201, 'd'); }, false},
    {"notes of 2000", [](Json& m) { m["notes"] = std::string(2000, 'n'); }, true},
    {"notes of 2001", [](Json& m) { m["notes"] = std::string(2001, 'n'); }, false},
    // Lengths count UTF-16 units, not bytes: 2000 "ż" are 4000 bytes and still pass.
    {"notes of 2000 Polish letters",
     [](Json& m) {
         m["notes"] = [] {
             std::string s;
             for (int i = 0; i < 2000; ++i)
                 s += "ż";
             return s;
         }();
     },
     true},
    {"reading 0", [](Json& m) { m["points"][0]["microns"] = 0; }, true},
    {"reading 100000", [](Json& m) { m["points"][0]["microns"] = 100000; }, true},
    {"reading 100000.5", [](Json& m) { m["points"][0]["microns"] = 100000.5; }, false},
    {"negative reading", [](Json& m) { m["points"][1]["microns"] = -0.1; }, false},
    {"blank place", [](Json& m) { m["points"][1]["place"] = " "; }, false},
    {"place of 201", [](Json& m) { m["points"][0]["place"] = std::string(201, 'p'); }, false},
    {"50 points", [](Json& m) { m["points"] = points(50); }, true},
    {"51 points", [](Json& m) { m["points"] = points(51); }, false},
    {"no point", [](Json& m) { m["points"] = Json::array(); }, false},
    {"minimum above maximum",
     [](Json& m) {
         // Both values are within range on their own, so only their order can cause the rejection.
         m["minimum"] = 80;
         m["maximum"] = 60;
     },
     false},
    {"minimum equal to maximum",
     [](Json& m) {
         m["minimum"] = 60;
         m["maximum"] = 60;
     },
     true},
    {"minimum without maximum",
     [](Json& m) {
         // With one limit present there is no pair to compare, so the order rule does not apply.
         m["minimum"] = 60;
         m.erase("maximum");
     },
     true},
    {"maximum null", [](Json& m) { m["maximum"] = nullptr; }, true},
    {"negative minimum", [](Json& m) { m["minimum"] = -1; }, false},
    {"maximum above range", [](Json& m) { m["maximum"] = 100001; }, false},
};

// Test names may hold only letters, digits and underscores and must be unique. "reading 100000.5"
// becomes reading_100000_5, so two rows whose texts differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Rows, TestCoatingMeasurement, ::testing::ValuesIn(kValidationRows), [](const auto& info) {
    std::string name;
    // The cast matters because isalnum is undefined for negative char values other than EOF.
    for (const char* c = info.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

TEST(TestCoatingMeasurementValues, validateRejectsNonFiniteReadings)
{
    CoatingMeasurement m = CoatingMeasurement::fromJson(validMap());
    // Comparisons with NaN are false, so a check that merely asks whether a reading is below 0 or
    // above 100000 would let it through.
    m.points[0].microns = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(m.validate(), FormatError);
    m = CoatingMeasurement::fromJson(validMap());
    m.maximum = std::numeric_limits<double>::infinity();
    EXPECT_THROW(m.validate(), FormatError);
}

TEST(TestCoatingMeasurementValues, readsAndWritesTheSharedMap)
{
    const CoatingMeasurement m = CoatingMeasurement::fromJson(validMap());
    EXPECT_EQ(m.inspector, "Anna Nowak");
    EXPECT_EQ(m.device, "Elcometer 456");
    // The text ends in Z, but the instant is held in local form; only the moment it denotes has to
    // match.
    EXPECT_FALSE(m.measuredAt.isUtc());
    EXPECT_TRUE(m.measuredAt.isSameMoment(*Instant::parseIso(u"2024-05-01T10:20:30.123Z")));
    ASSERT_EQ(m.points.size(), 2);
    EXPECT_EQ(m.points[1], (CoatingMeasurementPoint{QStringLiteral("Środek"), 95.5}));
    EXPECT_EQ(m.minimum, 60.0);
    EXPECT_EQ(m.maximum, 120.5);

    const Json written = m.toJson();
    // The time goes back to UTC with a Z. The fields are doubles, so the input's 60 and 80 are
    // written as 60.0 and 80.0.
    EXPECT_EQ(json::dump(written),
              R"({"id":"3f2b8c1e-9d4a-4b7e-8f00-1234567890ab","measuredAt":"2024-05-01T10:20:30.123Z",)"
              R"("inspector":"Anna Nowak","device":"Elcometer 456","notes":"","minimum":60.0,"maximum":120.5,)"
              R"("points":[{"place":"Brzeg","microns":80.0},{"place":"Środek","microns":95.5}]})");
    EXPECT_EQ(CoatingMeasurement::fromJson(written), m);
}

TEST(TestCoatingMeasurementValues, absentOptionalValuesTakeDefaultsAndWriteNull)
{
    Json map = validMap();
    map.erase("device");
    map.erase("notes");
    // One limit is removed and the other set to null, to show that both forms read as an empty
    // optional and are written as null.
    map.erase("minimum");
    map["maximum"] = nullptr;
    const CoatingMeasurement m = CoatingMeasurement::fromJson(map);
    EXPECT_EQ(m.device, "");
    EXPECT_EQ(m.notes, "");
    EXPECT_EQ(m.minimum, std::nullopt);
    EXPECT_EQ(m.maximum, std::nullopt);
    const Json written = m.toJson();
    EXPECT_TRUE(written.at("minimum").is_null());
    EXPECT_TRUE(written.at("maximum").is_null());
}

TEST(TestCoatingMeasurementValues, missingOrMistypedRequiredValuesFail)
{
    // These cover absent, null and wrongly typed values. 30 February is refused instead of rolling
    // over into March, and the numeric strings "60" and "80" are not converted.
    const std::function<void(Json&)> changes[] = {
        [](Json& m) { m.erase("id"); },
        [](Json& m) { m.erase("inspector"); },
        [](Json& m) { m.erase("measuredAt"); },
        [](Json& m) { m.erase("points"); },
        [](Json& m) { m["points"] = nullptr; },
        [](Json& m) { m["points"] = "Brzeg"; },
        [](Json& m) { m["measuredAt"] = "yesterday"; },
        [](Json& m) { m["measuredAt"] = "2024-02-30T10:00:00Z"; },
        [](Json& m) { m["inspector"] = 5; },
        [](Json& m) { m["minimum"] = "60"; },
        [](Json& m) { m["points"][0].erase("place"); },
        [](Json& m) { m["points"][0]["microns"] = "80"; },
        [](Json& m) { m["points"][0] = 80; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // A fresh map for each change keeps an earlier breakage from causing a later failure.
        Json map = validMap();
        changes[i](map);
        EXPECT_THROW(CoatingMeasurement::fromJson(map), FormatError) << "case " << i;
    }
    EXPECT_THROW(CoatingMeasurement::fromJson(Json::array()), FormatError);
}

} // namespace
