/*
 * Checks the validation and the stored form of order templates. Two valid builders, one general
 * and one for wheels, serve as starting points, and each validation case changes one of them so
 * that a rejection can be traced to that change. The later tests write templates to JSON, remove
 * or damage keys and read them back. Reading a row ends in the same validation, so a well-formed
 * row can still be refused.
 */
#include "support/TestSupport.h"

#include "records/OrderTemplate.h"

#include <functional>
#include <limits>

using namespace tinctoria;

namespace {

// The one message shared by all validation failures. It also lets tests tell a validation failure
// from a parsing failure, as both throw FormatError.
const QString invalidText =
    QStringLiteral("Sprawdź nazwę, pozycje i jednostki szablonu. Felgi rozliczamy za sztukę lub komplet, bez m².");

// Sets just the three values a template stores. The rest stay at their defaults, which the reader
// must reproduce for the round trip to compare equal.
OrderItem templateItem(const QString& name, qint64 quantity, double area)
{
    OrderItem line;
    line.name = name;
    line.quantity = quantity;
    line.areaM2 = area;
    return line;
}

// A template that passes validation as it stands. It must stay valid, or the rejecting cases built
// on it would pass for the wrong reason.
OrderTemplate general()
{
    OrderTemplate t;
    t.id = QStringLiteral("t1");
    t.name = QStringLiteral("Brama dwuskrzydłowa");
    t.items = {templateItem(QStringLiteral("Skrzydło"), 2, 4.5)};
    t.sandblasting = true;
    t.topcoat = true;
    t.paintingMode = QStringLiteral("m2");
    // Modes count even when their service is off: primer is not ordered here, yet the
    // primerPerHour case is rejected. Each mode therefore needs a valid value.
    t.primerMode = QStringLiteral("m2");
    t.clearcoatMode = QStringLiteral("item");
    t.sandblastingMode = QStringLiteral("m2");
    t.preparationMode = QStringLiteral("hour");
    t.dueDays = 7;
    return t;
}

OrderTemplate wheels()
{
    // Starts from the general template and changes what wheels need: zero area and billing per
    // set. A missing top coat is allowed here, while the same change makes a general template
    // invalid.
    OrderTemplate t = general();
    t.wheels = true;
    t.topcoat = false;
    t.items = {templateItem(QStringLiteral("Felga 17\""), 4, 0)};
    t.paintingMode = QStringLiteral("set");
    return t;
}

// The template is built by a function when the test runs, so a case holds a recipe and not a
// finished object.
struct ValidationCase {
    const char* name;
    std::function<OrderTemplate()> build;
    bool valid;
};

void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }

class TestOrderTemplateValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(TestOrderTemplateValidation, AcceptsOrRejectsWithOneMessage)
{
    const OrderTemplate t = GetParam().build();
    if (GetParam().valid) {
        EXPECT_NO_THROW(t.validate());
        return;
    }
    try {
        t.validate();
        // Reached when validate returns normally; without it, an invalid template that is accepted
        // would pass the test silently.
        ADD_FAILURE() << "accepted";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), invalidText);
    }
}

// Combines a base builder with one edit. Both are captured by value, because the returned function
// is called long after this one has returned. The base is a plain function pointer, so general and
// wheels can be passed by name.
template<typename Change>
std::function<OrderTemplate()> changed(OrderTemplate (*base)(), Change change)
{
    return [base, change] {
        OrderTemplate t = base();
        change(t);
        return t;
    };
}

// Each line is valid by itself, so the cases with 50 and 51 items test the count alone.
QList<OrderItem> items(int count)
{
    QList<OrderItem> out;
    for (int i = 0; i < count; ++i)
        out.push_back(templateItem(QStringLiteral("Element %1").arg(i), 1, 1));
    return out;
}

// Limits are tested on both sides: template names up to 120, 1 to 50 items, due days 0 to 365,
// item names up to 200, quantities 1 to 100,000 and areas up to 1,000,000. NaN has its own case
// because it compares false with both bounds, so a check written as "below or above" would let it
// through. The mode cases show that painting per set is for wheels and per m² is for general
// orders.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestOrderTemplateValidation,
    ::testing::Values(
        ValidationCase{"general", general, true}, ValidationCase{"wheels", wheels, true},
        ValidationCase{"name120", changed(general, [](OrderTemplate& t) { t.name = QString(120, u'a'); }), true},
        ValidationCase{"name121", changed(general, [](OrderTemplate& t) { t.name = QString(121, u'a'); }), false},
        ValidationCase{"nameSpaces", changed(general, [](OrderTemplate& t) { t.name = QStringLiteral("   "); }), false},
        // 61 characters of two UTF-16 units each count as 122.
        ValidationCase{"nameSurrogates",
                       changed(general, [](OrderTemplate& t) { t.name = QString::fromUtf8("😀").repeated(61); }), false},
        ValidationCase{"items50", changed(general, [](OrderTemplate& t) { t.items = items(50); }), true},
        ValidationCase{"items51", changed(general, [](OrderTemplate& t) { t.items = items(51); }), false},
        ValidationCase{"noItems", changed(general, [](OrderTemplate& t) { t.items.clear(); }), false},
        ValidationCase{"due0", changed(general, [](OrderTemplate& t) { t.dueDays = 0; }), true},
        ValidationCase{"due365", changed(general, [](OrderTemplate& t) { t.dueDays = 365; }), true},
        ValidationCase{"dueMinus1", changed(general, [](OrderTemplate& t) { t.dueDays = -1; }), false},
        ValidationCase{"due366", changed(general, [](OrderTemplate& t) { t.dueDays = 366; }), false},
        ValidationCase{"itemName200", changed(general, [](OrderTemplate& t) { t.items[0].name = QString(200, u'x'); }),
                       true},
        ValidationCase{"itemName201", changed(general, [](OrderTemplate& t) { t.items[0].name = QString(201, u'x'); }),
                       false},
        ValidationCase{"itemNameBlank",
                       changed(general, [](OrderTemplate& t) { t.items[0].name = QStringLiteral(" \t"); }), false},
        ValidationCase{"quantity0", changed(general, [](OrderTemplate& t) { t.items[0].quantity = 0; }), false},
        ValidationCase{"quantityMax", changed(general, [](OrderTemplate& t) { t.items[0].quantity = 100'000; }), true},
        ValidationCase{"quantityOver", changed(general, [](OrderTemplate& t) { t.items[0].quantity = 100'001; }),
                       false},
        ValidationCase{"areaMax", changed(general, [](OrderTemplate& t) { t.items[0].areaM2 = 1'000'000; }), true},
        ValidationCase{"areaOver", changed(general, [](OrderTemplate& t) { t.items[0].areaM2 = 1'000'000.5; }), false},
        ValidationCase{"areaNegative", changed(general, [](OrderTemplate& t) { t.items[0].areaM2 = -0.1; }), false},
        ValidationCase{
            "areaNaN",
            changed(general, [](OrderTemplate& t) { t.items[0].areaM2 = std::numeric_limits<double>::quiet_NaN(); }),
            false},
        ValidationCase{"generalWithoutTopcoat", changed(general, [](OrderTemplate& t) { t.topcoat = false; }), false},
        ValidationCase{"generalWithCnc", changed(general, [](OrderTemplate& t) { t.cnc = true; }), false},
        ValidationCase{"generalWithStripping", changed(general, [](OrderTemplate& t) { t.stripping = true; }), false},
        ValidationCase{"wheelsWithCncAndStripping",
                       changed(wheels,
                               [](OrderTemplate& t) {
                                   // These two steps are accepted together for wheels, whereas
                                   // either one alone makes a general template invalid.
                                   t.cnc = true;
                                   t.stripping = true;
                               }),
                       true},
        ValidationCase{"wheelsPerM2", changed(wheels, [](OrderTemplate& t) { t.paintingMode = QStringLiteral("m2"); }),
                       false},
        ValidationCase{"wheelsPerItem",
                       changed(wheels, [](OrderTemplate& t) { t.paintingMode = QStringLiteral("item"); }), true},
        ValidationCase{"generalPerSet",
                       changed(general, [](OrderTemplate& t) { t.paintingMode = QStringLiteral("set"); }), false},
        ValidationCase{"wheelArea", changed(wheels, [](OrderTemplate& t) { t.items[0].areaM2 = 0.5; }), false},
        ValidationCase{"sandblastingPerItem",
                       changed(general, [](OrderTemplate& t) { t.sandblastingMode = QStringLiteral("item"); }), false},
        ValidationCase{"preparationPerItem",
                       changed(wheels, [](OrderTemplate& t) { t.preparationMode = QStringLiteral("item"); }), false},
        ValidationCase{"primerPerHour",
                       changed(general, [](OrderTemplate& t) { t.primerMode = QStringLiteral("hour"); }), false},
        ValidationCase{"clearcoatPerSet",
                       changed(wheels, [](OrderTemplate& t) { t.clearcoatMode = QStringLiteral("set"); }), false}));

TEST(TestOrderTemplate, StoredFormRoundTrip)
{
    OrderTemplate t = general();
    // Set to the value that is not the reader's default, so the round trip fails if the key is
    // lost.
    t.archived = true;
    const Json stored = t.toJson();
    // The items carry just name, quantity and area_m2, and the archived flag sits outside the
    // configuration object.
    EXPECT_EQ(json::dump(stored),
              QByteArray(R"({"id":"t1","name":"Brama dwuskrzydłowa","configuration":{"items":[{"name":"Skrzydło",)"
                         R"("quantity":2,"area_m2":4.5}],"wheels":false,"stripping":false,"cnc":false,)"
                         R"("sandblasting":true,"preparation":false,"primer":false,"topcoat":true,"clearcoat":false,)"
                         R"("painting_mode":"m2","primer_mode":"m2","clearcoat_mode":"item","sandblasting_mode":"m2",)"
                         R"("preparation_mode":"hour","due_days":7},"archived":true})"));
    EXPECT_EQ(OrderTemplate::fromRow(stored), t);
}

TEST(TestOrderTemplate, WheelTemplateWritesZeroAreas)
{
    OrderTemplate t = wheels();
    t.items[0].areaM2 = 2.5; // not valid to store, but the writer must not pass it on
    const Json configuration = t.configurationToJson();
    // The text is compared, not the number, so the area must be written as the real 0.0 and not as
    // the integer 0.
    EXPECT_EQ(configuration["items"][0]["area_m2"].dump(), "0.0");
}

TEST(TestOrderTemplate, ItemsReadAsManualLinesWithoutIds)
{
    // The id and colour in the map must be dropped, and the quantity 4.0 must become the integer
    // 4. The comparison below covers both, as templateItem leaves id and colour at their defaults.
    const OrderItem line = OrderTemplate::itemFromJson(Json::parse(R"({"name": "Felga", "quantity": 4.0,
        "area_m2": 1, "id": "x", "ral_color": "RAL 9005"})"));
    EXPECT_EQ(line, templateItem(QStringLiteral("Felga"), 4, 1.0));
    EXPECT_EQ(line.shape, QStringLiteral("manual"));
    // The first three maps each lack one required key, in the order name, quantity, area; the last
    // has them all but gives the quantity as text.
    for (const char* map : {R"({"quantity": 1, "area_m2": 0})", R"({"name": "A", "area_m2": 0})",
                            R"({"name": "A", "quantity": 1})", R"({"name": "A", "quantity": "1", "area_m2": 0})"})
        EXPECT_THROW(OrderTemplate::itemFromJson(Json::parse(map)), FormatError) << map;
}

TEST(TestOrderTemplate, ReaderRequiresEveryConfigurationKey)
{
    const Json stored = general().toJson();
    Json withoutArchived = stored;
    // The one key of the stored form that may be absent; it then reads as false.
    withoutArchived.erase("archived");
    EXPECT_FALSE(OrderTemplate::fromRow(withoutArchived).archived);

    // The loop walks the untouched original while keys are erased from a copy, so the iteration
    // stays valid.
    for (const auto& [key, _] : stored["configuration"].items()) {
        Json missing = stored;
        missing["configuration"].erase(key);
        EXPECT_THROW(OrderTemplate::fromRow(missing), FormatError) << key;
    }
    for (const char* key : {"id", "name", "configuration"}) {
        Json missing = stored;
        missing.erase(key);
        EXPECT_THROW(OrderTemplate::fromRow(missing), FormatError) << key;
    }
    Json notAMap = stored;
    // Text that happens to contain JSON is not parsed; the configuration has to be an object
    // itself.
    notAMap["configuration"] = "{}";
    EXPECT_THROW(OrderTemplate::fromRow(notAMap), FormatError);
    Json textFlag = stored;
    textFlag["configuration"]["topcoat"] = "true";
    EXPECT_THROW(OrderTemplate::fromRow(textFlag), FormatError);
}

TEST(TestOrderTemplate, ReaderValidates)
{
    Json stored = general().toJson();
    // 400 is a proper integer, so parsing succeeds and the 365-day limit has to catch it. The
    // message check below confirms that the error came from validation.
    stored["configuration"]["due_days"] = 400;
    try {
        OrderTemplate::fromRow(stored);
        ADD_FAILURE() << "accepted";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), invalidText);
    }
}

} // namespace
