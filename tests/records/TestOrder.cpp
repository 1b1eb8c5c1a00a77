/*
 * Exercises the order record through its two stored forms, backend rows with snake_case columns
 * and local JSON with camelCase keys, and then through its copies and calculated answers. Most
 * tests build an order from fullRow or minimalRow, change one thing and compare the outcome, so
 * editing a value in those two fixtures shifts expectations in several tests. Row reading derives
 * a summary from the items, local JSON stores that summary, and copyWith derives it again when
 * items are given. The later tests assign fields directly, which leaves the summary as it was, so
 * they set totals by hand where these matter.
 */
#include "support/TestSupport.h"

#include "records/Order.h"

#include <functional>

using namespace tinctoria;

namespace {

// Lists the keys in iteration order. The comparison with kJsonKeys is therefore sensitive to
// order, and it holds only while the Json type keeps keys as they were inserted instead of sorting
// them.
QStringList keysOf(const Json& map)
{
    QStringList keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys.push_back(QString::fromStdString(it.key()));
    return keys;
}

// Dereferences the parse result without checking it, so pass only literals that are known to
// parse.
Instant iso(const char* text) { return *Instant::parseIso(QString::fromUtf8(text)); }

// The id is built from the name, "Brama" giving "id-Brama", so two items with the same name also
// share an id. Quantity and area go in as given, with no multiplication.
OrderItem item(const QString& name, qint64 quantity, double area, const QString& color = {})
{
    return OrderItem{QStringLiteral("id-") + name, name, quantity, area, color, QStringLiteral("manual"), {}, {}};
}

// A backend row with every column set away from its default.
Json fullRow()
{
    // Several values matter to later tests: "coating" must map to painted, requires_topcoat is
    // false because its default is true, received_at has microseconds, and due_at has an offset.
    // The items total 1 + 2 + 4 = 7 pieces and 6.5 + 2.25 + 1 = 9.75 m². The last column is
    // unknown to the reader and must not disturb it.
    return Json::parse(R"({
        "id": "o-1", "order_number": "ZL/2024/0007", "customer_id": "c-1", "walk_in_name": "", "walk_in_phone": "",
        "received_at": "2024-05-01T08:00:00.000123Z", "status": "coating",
        "is_internal": false, "is_wheel_renovation": false, "requires_stripping": true, "requires_cnc_turning": true,
        "accepted_by_name": "Jan", "weight_kg": 12.5, "internal_notes": "Pilne",
        "coating_measurements": [{"id": "3f2b8c1e-9d4a-4b7e-8f00-1234567890ab", "inspector": "Anna",
            "measuredAt": "2024-05-02T09:00:00Z", "points": [{"place": "Brzeg", "microns": 80}]}],
        "order_items": [
            {"id": "i-1", "name": "Brama", "quantity": 1, "area_m2": 6.5, "ral_color": "RAL 7016"},
            {"id": "i-2", "name": "Furtka", "quantity": 2, "area_m2": 2.25, "ral_color": ""},
            {"id": "i-3", "name": "Słupek", "quantity": 4, "area_m2": 1, "ral_color": "RAL 7016"}],
        "due_at": "2024-05-10T12:00:00+02:00", "collected_at": "2024-05-11T15:30:00Z",
        "revenue_gross": 1234.56, "painting_price_per_m2": 45, "painting_billing_mode": "item",
        "painting_price_per_item": 30.5, "add_vat": true, "fuel_used": 1.5, "fuel_unit": "l",
        "powder_cost": 10, "energy_cost": 11, "labor_cost": 12, "other_cost": 13, "amount_paid": 200,
        "payment_status": "partial", "payment_due_at": "2024-06-01",
        "requires_sandblasting": true, "sandblasting_price_per_m2": 20, "sandblasting_billing_mode": "hour",
        "sandblasting_hourly_rate": 150, "sandblasting_hours": 2.5,
        "requires_surface_preparation": true, "surface_preparation_billing_mode": "hour",
        "surface_preparation_price_per_m2": 8, "surface_preparation_hourly_rate": 90, "surface_preparation_hours": 1,
        "requires_primer": true, "primer_price_per_m2": 15, "primer_billing_mode": "item", "primer_price_per_item": 7.5,
        "primer_powder_id": "p-primer", "primer_powder_kg": 1.25,
        "requires_topcoat": false, "requires_clearcoat": true, "clearcoat_price_per_m2": 18,
        "clearcoat_billing_mode": "item", "clearcoat_price_per_item": 9, "clearcoat_powder_id": "p-clear",
        "clearcoat_powder_kg": 0.5, "reserved_powder_id": "p-top", "reserved_powder_kg": 3.75,
        "some_other_column": "ignored"
    })");
}

// Holds just the four columns the row reader insists on, the same four that the failure test
// erases one by one.
Json minimalRow()
{
    return Json::parse(R"({"id": "o-2", "order_number": "ZL/2024/0008", "received_at": "2024-05-01T08:00:00Z",
                          "status": "accepted"})");
}

// The exact order in which toJson writes its keys. The summary keys itemName, quantity, areaM2 and
// ralColor are stored beside the items they come from, and a new field needs an entry at the place
// where it is written.
const QStringList kJsonKeys = {"id",
                               "number",
                               "customerId",
                               "walkInName",
                               "walkInPhone",
                               "itemName",
                               "quantity",
                               "areaM2",
                               "ralColor",
                               "receivedAt",
                               "status",
                               "isInternal",
                               "isWheelRenovation",
                               "requiresStripping",
                               "requiresCncTurning",
                               "coatingMeasurements",
                               "acceptedByName",
                               "weightKg",
                               "notes",
                               "items",
                               "dueAt",
                               "collectedAt",
                               "revenueGross",
                               "paintingPricePerM2",
                               "paintingBillingMode",
                               "paintingPricePerItem",
                               "addVat",
                               "fuelUsed",
                               "fuelUnit",
                               "powderCost",
                               "energyCost",
                               "laborCost",
                               "otherCost",
                               "amountPaid",
                               "paymentStatus",
                               "paymentDueAt",
                               "requiresSandblasting",
                               "sandblastingPricePerM2",
                               "sandblastingBillingMode",
                               "sandblastingHourlyRate",
                               "sandblastingHours",
                               "requiresSurfacePreparation",
                               "surfacePreparationBillingMode",
                               "surfacePreparationPricePerM2",
                               "surfacePreparationHourlyRate",
                               "surfacePreparationHours",
                               "requiresPrimer",
                               "primerPricePerM2",
                               "primerBillingMode",
                               "primerPricePerItem",
                               "primerPowderId",
                               "primerPowderKg",
                               "requiresTopcoat",
                               "requiresClearcoat",
                               "clearcoatPricePerM2",
                               "clearcoatBillingMode",
                               "clearcoatPricePerItem",
                               "clearcoatPowderId",
                               "clearcoatPowderKg",
                               "reservedPowderId",
                               "reservedPowderKg"};

TEST(TestOrder, rowReaderReadsEveryColumn)
{
    const Order o = Order::fromRow(fullRow());
    EXPECT_EQ(o.id, "o-1");
    EXPECT_EQ(o.number, "ZL/2024/0007");
    EXPECT_EQ(o.customerId, "c-1");
    // The row says "coating", which the status reader folds into painted.
    EXPECT_EQ(o.status, OrderStatus::painted);
    EXPECT_TRUE(o.requiresStripping);
    EXPECT_TRUE(o.requiresCncTurning);
    EXPECT_EQ(o.acceptedByName, "Jan");
    EXPECT_EQ(o.weightKg, 12.5);
    EXPECT_EQ(o.notes, "Pilne");
    // The size is asserted before indexing, so a missing entry ends the test instead of reading
    // past the end of the list.
    ASSERT_EQ(o.coatingMeasurements.size(), 1);
    EXPECT_EQ(o.coatingMeasurements[0].inspector, "Anna");
    ASSERT_EQ(o.items.size(), 3);
    EXPECT_EQ(o.items[2].name, "Słupek");
    EXPECT_EQ(o.revenueGross, 1234.56);
    EXPECT_EQ(o.paintingBillingMode, "item");
    EXPECT_EQ(o.paintingPricePerItem, 30.5);
    EXPECT_TRUE(o.addVat);
    EXPECT_EQ(o.fuelUsed, 1.5);
    EXPECT_EQ(o.fuelUnit, "l");
    // The row holds the integer 12, so this also covers whole JSON numbers being accepted for a
    // real field.
    EXPECT_EQ(o.laborCost, 12.0);
    EXPECT_EQ(o.amountPaid, 200.0);
    EXPECT_EQ(o.paymentStatus, "partial");
    EXPECT_EQ(o.sandblastingBillingMode, "hour");
    EXPECT_EQ(o.sandblastingHours, 2.5);
    EXPECT_EQ(o.surfacePreparationHourlyRate, 90.0);
    EXPECT_EQ(o.primerPricePerItem, 7.5);
    EXPECT_EQ(o.primerPowderId, "p-primer");
    // False is the telling value here, because a missing column would read as true.
    EXPECT_FALSE(o.requiresTopcoat);
    EXPECT_TRUE(o.requiresClearcoat);
    EXPECT_EQ(o.clearcoatPowderId, "p-clear");
    EXPECT_EQ(o.clearcoatPowderKg, 0.5);
    EXPECT_EQ(o.reservedPowderId, "p-top");
    EXPECT_EQ(o.reservedPowderKg, 3.75);
}

TEST(TestOrder, rowReaderSummarisesItems)
{
    const Order o = Order::fromRow(fullRow());
    // The name is the first item's, followed by the count of the other entries, not of pieces:
    // three entries give "i 2 więcej" although there are 7 pieces.
    EXPECT_EQ(o.itemName, "Brama i 2 więcej");
    EXPECT_EQ(o.quantity, 7);
    // Item areas are added as they stand. Multiplying by quantity would give 6.5 + 4.5 + 4 = 15
    // instead.
    EXPECT_DOUBLE_EQ(o.areaM2, 9.75);
    // The second item has an empty colour and the third repeats the first, so a single colour
    // remains.
    EXPECT_EQ(o.ralColor, "RAL 7016");

    Json row = fullRow();
    row["order_items"] = Json::parse(R"([{"id": "i-1", "name": "Rama", "quantity": 3, "area_m2": 1.5,
        "ral_color": "RAL 9005"}, {"id": "i-2", "name": "Noga", "quantity": 1, "area_m2": 0.5,
        "ral_color": "RAL 3020"}, {"id": "i-3", "name": "Blat", "quantity": 1, "area_m2": 1, "ral_color": "RAL 9005"}])");
    const Order several = Order::fromRow(row);
    // Distinct colours are joined in order of first appearance, so the repeated RAL 9005 is not
    // listed again.
    EXPECT_EQ(several.ralColor, "RAL 9005, RAL 3020");

    // A single entry gets no suffix even with quantity 3, and an item may leave out its colour.
    row["order_items"] = Json::parse(R"([{"id": "i-1", "name": "Rama", "quantity": 3, "area_m2": 1.5}])");
    const Order single = Order::fromRow(row);
    EXPECT_EQ(single.itemName, "Rama");
    EXPECT_EQ(single.quantity, 3);
}

TEST(TestOrder, rowWithoutItemsOrOptionalColumnsTakesDefaults)
{
    const Order o = Order::fromRow(minimalRow());
    // With no items there is no name to take, so a fixed placeholder stands in while the totals
    // stay at zero.
    EXPECT_EQ(o.itemName, "Elementy");
    EXPECT_EQ(o.quantity, 0);
    EXPECT_EQ(o.areaM2, 0.0);
    EXPECT_EQ(o.ralColor, "");
    EXPECT_EQ(o.customerId, "");
    // Topcoat is the one coat assumed when its column is missing; primer has to be requested.
    EXPECT_TRUE(o.requiresTopcoat);
    EXPECT_FALSE(o.requiresPrimer);
    EXPECT_EQ(o.paintingBillingMode, "m2");
    EXPECT_EQ(o.fuelUnit, "m³");
    EXPECT_EQ(o.paymentStatus, "unpaid");
    EXPECT_EQ(o.weightKg, std::nullopt);
    EXPECT_EQ(o.dueAt, std::nullopt);
    EXPECT_EQ(o.reservedPowderId, std::nullopt);
    EXPECT_TRUE(o.coatingMeasurements.isEmpty());

    // For these optional columns an explicit null must mean the same as a missing column.
    // Comparing whole orders also reveals a null that leaks into some other field.
    Json nulls = minimalRow();
    for (const char* column : {"order_items", "coating_measurements", "requires_topcoat", "weight_kg", "due_at",
                               "payment_status", "fuel_unit", "reserved_powder_id", "revenue_gross"})
        nulls[column] = nullptr;
    EXPECT_EQ(Order::fromRow(nulls), o);
}

// Receipt time stays in UTC with its microseconds, while the due and collection times become
// local. The local ones are compared as moments, so the result does not depend on the zone of the
// machine running the test.
TEST(TestOrder, rowDatesKeepOrConvertTheirZoneAsEachColumnNeeds)
{
    const Order o = Order::fromRow(fullRow());
    EXPECT_TRUE(o.receivedAt.isUtc());
    EXPECT_EQ(o.receivedAt.toIso(), "2024-05-01T08:00:00.000123Z");
    // Guards the dereferences below, since all three dates are optional.
    ASSERT_TRUE(o.dueAt && o.collectedAt && o.paymentDueAt);
    EXPECT_FALSE(o.dueAt->isUtc());
    // 12:00 at +02:00 is 10:00 UTC; the conversion changes the zone but not the moment.
    EXPECT_TRUE(o.dueAt->isSameMoment(iso("2024-05-10T10:00:00Z")));
    EXPECT_FALSE(o.collectedAt->isUtc());
    EXPECT_TRUE(o.collectedAt->isSameMoment(iso("2024-05-11T15:30:00Z")));
    // A bare calendar date carries no zone and reads as local midnight.
    EXPECT_FALSE(o.paymentDueAt->isUtc());
    EXPECT_EQ(o.paymentDueAt->toIso(), "2024-06-01T00:00:00.000");
}

// Runs each text through both readers, because the older stage names must be understood in backend
// rows and in locally stored JSON alike.
TEST(TestOrder, statusTextsMapToTheThreeStages)
{
    const struct {
        const char* text;
        OrderStatus expected;
    } rows[] = {{"accepted", OrderStatus::accepted},  {"painted", OrderStatus::painted},
                {"coating", OrderStatus::painted},    {"quality", OrderStatus::painted},
                {"ready", OrderStatus::painted},      {"collected", OrderStatus::collected},
                {"Collected", OrderStatus::accepted}, {"archived", OrderStatus::accepted}};
    for (const auto& row : rows) {
        Json map = minimalRow();
        map["status"] = row.text;
        EXPECT_EQ(Order::fromRow(map).status, row.expected) << row.text;
        // Starts from a complete local map, since fromJson requires more keys than a row does, and
        // then replaces only the status text.
        Json local = Order::fromRow(minimalRow()).toJson();
        local["status"] = row.text;
        EXPECT_EQ(Order::fromJson(local).status, row.expected) << row.text;
    }
}

// Covers missing required columns, unreadable dates and values of the wrong JSON kind. Text is not
// coerced, so "12.50" is no number and "true" is no boolean. An optional column may be absent, but
// once present it must be valid, as the month 13 in due_at shows. A numeric status fails too,
// although the standalone status reader would turn a number into accepted.
TEST(TestOrder, rowWithoutARequiredValueOrOfTheWrongKindFails)
{
    const std::function<void(Json&)> changes[] = {
        [](Json& r) { r.erase("id"); },
        [](Json& r) { r.erase("order_number"); },
        [](Json& r) { r.erase("received_at"); },
        [](Json& r) { r.erase("status"); },
        [](Json& r) { r["status"] = 1; },
        [](Json& r) { r["received_at"] = "soon"; },
        [](Json& r) { r["due_at"] = "2024-13-01T00:00:00Z"; },
        [](Json& r) { r["revenue_gross"] = "12.50"; },
        [](Json& r) { r["add_vat"] = "true"; },
        [](Json& r) { r["order_items"] = Json::object(); },
        [](Json& r) { r["order_items"][0].erase("area_m2"); },
        [](Json& r) { r["coating_measurements"] = "[]"; },
        [](Json& r) { r["coating_measurements"][0].erase("inspector"); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // Each change gets a fresh row, so a case can fail only through its own damage.
        Json row = fullRow();
        changes[i](row);
        EXPECT_THROW(Order::fromRow(row), FormatError) << "case " << i;
    }
}

// Checks that the validation text of a nested measurement reaches the caller unchanged, whether
// the order is read from a row or from local JSON.
TEST(TestOrder, invalidMeasurementFailsTheOrderWithItsMessage)
{
    for (bool row : {true, false}) {
        Json map = row ? fullRow() : Order::fromRow(fullRow()).toJson();
        // The accepted range ends at 100000, so 100000.5 lies just above it. Only the outer key
        // differs between the two forms; the points inside use the same names.
        map[row ? "coating_measurements" : "coatingMeasurements"][0]["points"][0]["microns"] = 100000.5;
        try {
            row ? Order::fromRow(map) : Order::fromJson(map);
            // Reached only when the reader did not throw. FAIL also returns from the test, so the
            // second form is not tried after that.
            FAIL() << "accepted";
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(),
                      "Uzupełnij miejsca pomiaru i odczyty od 0 do 100 000 µm. Sprawdź wymagany zakres.");
        }
    }
}

// The minimal row covers nulls and defaults, the full one covers filled fields.
TEST(TestOrder, localJsonRoundTripKeepsEveryValueAndZone)
{
    for (const Json& row : {fullRow(), minimalRow()}) {
        const Order fromRow = Order::fromRow(row);
        const Json written = fromRow.toJson();
        // List equality checks names, count and order at once, for the sparse order too, so absent
        // values must still be written under their keys.
        EXPECT_EQ(keysOf(written), kJsonKeys);
        const Order back = Order::fromJson(written);
        EXPECT_EQ(back, fromRow);
        // Comparing the text catches what equality of orders may miss, such as a changed key order
        // or a real number written as an integer.
        EXPECT_EQ(json::dump(back.toJson()), json::dump(written));
    }
}

TEST(TestOrder, localJsonWritesDatesAsHeldRealsAsRealsAndAbsentValuesAsNull)
{
    const Order o = Order::fromRow(minimalRow());
    const Json written = o.toJson();
    // Without microseconds the fraction has three digits; the full row's receipt time needs six.
    EXPECT_EQ(written.at("receivedAt"), "2024-05-01T08:00:00.000Z");
    EXPECT_EQ(written.at("status"), "accepted");
    EXPECT_EQ(written.at("quantity"), 0);
    for (const char* key : {"weightKg", "dueAt", "collectedAt", "paymentDueAt", "primerPowderId", "clearcoatPowderId",
                            "reservedPowderId"})
        EXPECT_TRUE(written.at(key).is_null()) << key;
    const QByteArray text = json::dump(written);
    // A zero area must be written as 0.0, not 0, while the integer quantity above stays a plain 0.
    EXPECT_TRUE(text.contains(R"("areaM2":0.0)"));
    EXPECT_TRUE(text.contains(R"("revenueGross":0.0,"paintingPricePerM2":0.0)"));
    // The superscript is written as a UTF-8 character and not as an escape sequence.
    EXPECT_TRUE(text.contains(R"("fuelUnit":"m³")"));

    // Text without a zone is held as local time, so it is written back without a trailing Z and
    // reads back as the same value.
    const Order local = o.copyWith({.dueAt = iso("2024-05-10T12:00:00")});
    EXPECT_EQ(local.toJson().at("dueAt"), "2024-05-10T12:00:00.000");
    EXPECT_EQ(Order::fromJson(local.toJson()).dueAt, local.dueAt);
}

// Nine keys are mandatory here, against four columns in a row: the summary is read and not
// derived, and customerId must be present even when it is empty.
TEST(TestOrder, localJsonRequiresSummaryAndCustomerAndDefaultsTheRest)
{
    const Json full = Order::fromRow(minimalRow()).toJson();
    for (const char* key :
         {"id", "number", "customerId", "itemName", "quantity", "areaM2", "ralColor", "receivedAt", "status"}) {
        Json map = full;
        map.erase(key);
        EXPECT_THROW(Order::fromJson(map), FormatError) << key;
    }

    Json sparse = Json::object();
    for (const char* key :
         {"id", "number", "customerId", "itemName", "quantity", "areaM2", "ralColor", "receivedAt", "status"})
        sparse[key] = full.at(key);
    sparse["itemName"] = "Stored name";
    // A whole number stored as a real, 5.0, must still read as the integer quantity 5.
    sparse["quantity"] = 5.0;
    const Order o = Order::fromJson(sparse);
    // The stored name survives although there are no items. The row reader would have produced
    // "Elementy" in that case.
    EXPECT_EQ(o.itemName, "Stored name");
    EXPECT_EQ(o.quantity, 5);
    EXPECT_TRUE(o.requiresTopcoat);
    EXPECT_EQ(o.paintingBillingMode, "m2");
    EXPECT_EQ(o.fuelUnit, "m³");
    EXPECT_EQ(o.paymentStatus, "unpaid");
    EXPECT_TRUE(o.items.isEmpty());
}

// Designated initialisers must follow the order in which the fields of the argument type are
// declared. The expected order is built by direct assignment and compared as a whole, so an
// unintended change to another compared field shows up as well.
TEST(TestOrder, copyWithReplacesOnlyWhatIsGiven)
{
    const Order o = Order::fromRow(fullRow());
    const Order changed = o.copyWith({.status = OrderStatus::collected,
                                      .notes = "Odebrane",
                                      .collectedAt = iso("2024-05-12T10:00:00Z"),
                                      .amountPaid = 1234.56});
    Order expected = o;
    expected.status = OrderStatus::collected;
    expected.notes = "Odebrane";
    expected.collectedAt = iso("2024-05-12T10:00:00Z");
    expected.amountPaid = 1234.56;
    EXPECT_EQ(changed, expected);
    EXPECT_EQ(o.copyWith({}), o);
}

// A field left out of copyWith keeps its old value, so emptying an optional field needs a flag of
// its own. When both a value and its flag are given, the flag decides and the field ends up empty.
TEST(TestOrder, copyWithClearFlagsWinOverGivenValues)
{
    const Order o = Order::fromRow(fullRow());
    const Order cleared = o.copyWith({.weightKg = 3.0,
                                      .collectedAt = iso("2024-05-12T10:00:00Z"),
                                      .paymentDueAt = iso("2024-07-01"),
                                      .primerPowderId = "x",
                                      .clearcoatPowderId = "y",
                                      .reservedPowderId = "z",
                                      .clearWeight = true,
                                      .clearCollectedAt = true,
                                      .clearPaymentDueAt = true,
                                      .clearPrimerPowder = true,
                                      .clearClearcoatPowder = true,
                                      .clearReservedPowder = true});
    EXPECT_EQ(cleared.weightKg, std::nullopt);
    EXPECT_EQ(cleared.collectedAt, std::nullopt);
    EXPECT_EQ(cleared.paymentDueAt, std::nullopt);
    EXPECT_EQ(cleared.primerPowderId, std::nullopt);
    EXPECT_EQ(cleared.clearcoatPowderId, std::nullopt);
    EXPECT_EQ(cleared.reservedPowderId, std::nullopt);
    // The kilograms are separate fields and stay.
    EXPECT_EQ(cleared.primerPowderKg, o.primerPowderKg);
    EXPECT_EQ(cleared.reservedPowderKg, o.reservedPowderKg);
}

TEST(TestOrder, copyWithItemsRecomputesTheSummary)
{
    const Order o = Order::fromRow(fullRow());

    // An empty list counts as given, unlike leaving items out. Totals and colour are reset, but
    // the old name stays, whereas a row without items reads as "Elementy".
    const Order emptied = o.copyWith({.items = QList<OrderItem>{}});
    EXPECT_EQ(emptied.itemName, "Brama i 2 więcej");
    EXPECT_EQ(emptied.quantity, 0);
    EXPECT_EQ(emptied.areaM2, 0.0);
    EXPECT_EQ(emptied.ralColor, "");

    const Order single = o.copyWith({.items = QList<OrderItem>{item("Felga", 4, 1.2, "RAL 9006")}});
    EXPECT_EQ(single.itemName, "Felga");
    EXPECT_EQ(single.quantity, 4);
    EXPECT_DOUBLE_EQ(single.areaM2, 1.2);
    EXPECT_EQ(single.ralColor, "RAL 9006");

    // The quantities and the areas each add up to 1 + 2 + 3 + 4 = 10. B has no colour and D
    // repeats A's, which leaves two colours in order of first use.
    const Order several = o.copyWith({.items = QList<OrderItem>{item("A", 1, 1, "RAL 1"), item("B", 2, 2, ""),
                                                                item("C", 3, 3, "RAL 2"), item("D", 4, 4, "RAL 1")}});
    EXPECT_EQ(several.itemName, "A i 3 więcej");
    EXPECT_EQ(several.quantity, 10);
    EXPECT_DOUBLE_EQ(several.areaM2, 10.0);
    EXPECT_EQ(several.ralColor, "RAL 1, RAL 2");
    EXPECT_EQ(several.id, o.id);
    EXPECT_EQ(several.receivedAt, o.receivedAt);
}

// 100.125 is 10012.5 grosze and rounds up to 10013, giving 100.13. The value is exact in binary,
// so the half is a true half. Paying 150 against 100 gives 0 and not a negative amount.
TEST(TestOrder, outstandingAmountCountsWholeGrosze)
{
    const struct {
        double gross;
        double paid;
        double expected;
    } rows[] = {{100.125, 0, 100.13}, {100, 150, 0}, {100, 100, 0}, {250.5, 100.25, 150.25}, {0, 0, 0}};
    const Order base = Order::fromRow(minimalRow());
    for (const auto& row : rows) {
        const Order o = base.copyWith({.revenueGross = row.gross, .amountPaid = row.paid});
        EXPECT_DOUBLE_EQ(o.outstandingAmount(), row.expected) << row.gross << " / " << row.paid;
    }
}

TEST(TestOrder, areaIsIncompleteWhenTheTotalOrAnyItemHasNoArea)
{
    Order o = Order::fromRow(minimalRow());
    EXPECT_TRUE(o.isAreaIncomplete());
    // With no items, a total above zero is enough.
    o.areaM2 = 10;
    EXPECT_FALSE(o.isAreaIncomplete());
    // Direct assignment does not recompute the summary, so the total is still 10 and item B alone
    // makes the area incomplete. Below, an area of just 0.01 is enough to count.
    o.items = {item("A", 1, 10), item("B", 1, 0)};
    EXPECT_TRUE(o.isAreaIncomplete());
    o.items = {item("A", 1, 10), item("B", 1, 0.01)};
    EXPECT_FALSE(o.isAreaIncomplete());
}

// A general order priced by area whose every price is set, to be spoiled one field at a time.
Order pricedOrder()
{
    // Passing items through copyWith also sets the total area to 10. The billing modes are mixed:
    // painting and primer go by area, surface preparation by the hour and clear coat per item, so
    // each row of the table below spoils the price that its mode actually uses.
    return Order::fromRow(minimalRow())
        .copyWith({
            .items = QList<OrderItem>{item("Brama", 1, 10)},
            .paintingPricePerM2 = 40,
            .requiresSandblasting = true,
            .sandblastingPricePerM2 = 20,
            .requiresSurfacePreparation = true,
            .surfacePreparationBillingMode = "hour",
            .surfacePreparationHourlyRate = 90,
            .surfacePreparationHours = 1,
            .requiresPrimer = true,
            .primerPricePerM2 = 15,
            .requiresClearcoat = true,
            .clearcoatBillingMode = "item",
            .clearcoatPricePerItem = 9,
        });
}

// A quote is incomplete when a required service lacks the price, hours or area that its billing
// mode needs. Prices belonging to another mode, or to a service that is not required, are ignored.
TEST(TestOrder, quoteCompleteness)
{
    const struct {
        const char* what;
        std::function<void(Order&)> change;
        bool incomplete;
    } rows[] = {
        {"every price set", [](Order&) {}, false},
        {"no painting price", [](Order& o) { o.paintingPricePerM2 = 0; }, true},
        {"painting per item without item price", [](Order& o) { o.paintingBillingMode = "item"; }, true},
        {"painting per item priced",
         [](Order& o) {
             // The price per m² stays at 40 in both per-item rows, so the outcome depends on the
             // item price alone.
             o.paintingBillingMode = "item";
             o.paintingPricePerItem = 5;
         },
         false},
        {"area missing", [](Order& o) { o.items = {item("Brama", 1, 0)}; }, true},
        {"area missing but everything per item or hour",
         [](Order& o) {
             // Painting, primer and sandblasting move away from area billing; surface preparation
             // and clear coat already use other modes in the base order. Nothing then needs an
             // area, so its absence no longer matters.
             o.items = {item("Brama", 1, 0)};
             o.areaM2 = 0;
             o.paintingBillingMode = "item";
             o.paintingPricePerItem = 5;
             o.primerBillingMode = "item";
             o.primerPricePerItem = 2;
             o.sandblastingBillingMode = "hour";
             o.sandblastingHourlyRate = 100;
             o.sandblastingHours = 1;
         },
         false},
        {"primer without price", [](Order& o) { o.primerPricePerM2 = 0; }, true},
        {"primer not required",
         [](Order& o) {
             o.primerPricePerM2 = 0;
             o.requiresPrimer = false;
         },
         false},
        {"clear coat per item without price", [](Order& o) { o.clearcoatPricePerItem = 0; }, true},
        {"sandblasting per m2 without price", [](Order& o) { o.sandblastingPricePerM2 = 0; }, true},
        {"sandblasting by hour without hours",
         [](Order& o) {
             // The hours stay at their default, and a rate without hours cannot be priced.
             o.sandblastingBillingMode = "hour";
             o.sandblastingHourlyRate = 100;
         },
         true},
        {"surface preparation without rate", [](Order& o) { o.surfacePreparationHourlyRate = 0; }, true},
        {"surface preparation not required",
         [](Order& o) {
             o.surfacePreparationHourlyRate = 0;
             o.requiresSurfacePreparation = false;
         },
         false},
        {"internal order never",
         [](Order& o) {
             // An internal order is exempt, so even a zero painting price leaves its quote
             // complete.
             o.isInternal = true;
             o.paintingPricePerM2 = 0;
         },
         false},
        {"wheel order without wheel price",
         [](Order& o) {
             // For wheels the item price is the one that counts; the area price of 40 inherited
             // from the base order does not replace it.
             o.isWheelRenovation = true;
             o.paintingPricePerItem = 0;
         },
         true},
        {"wheel order with wheel price ignores the rest",
         [](Order& o) {
             o.isWheelRenovation = true;
             o.paintingPricePerItem = 100;
             o.paintingPricePerM2 = 0;
             o.primerPricePerM2 = 0;
             o.areaM2 = 0;
         },
         false},
    };
    for (const auto& row : rows) {
        // Builds a new order per row, so one change does not carry over into the next.
        Order o = pricedOrder();
        row.change(o);
        EXPECT_EQ(o.isQuoteIncomplete(), row.incomplete) << row.what;
    }
}

// Wheel orders bill by pieces, or by sets of four in "set" mode: 5 wheels make 5 / 4 = 1.25 sets,
// with the fraction kept. Other orders bill by area unless the mode is "item", so "set" and the
// unknown "other" both give 3.5.
TEST(TestOrder, billedQuantityFollowsKindAndPaintingMode)
{
    const struct {
        bool wheels;
        const char* mode;
        bool perSet;
        double expected;
    } rows[] = {{true, "set", true, 1.25},   {true, "item", false, 5},   {true, "m2", false, 5},
                {false, "m2", false, 3.5},   {false, "set", false, 3.5}, {false, "item", false, 5},
                {false, "other", false, 3.5}};
    for (const auto& row : rows) {
        Order o = Order::fromRow(minimalRow());
        o.isWheelRenovation = row.wheels;
        o.paintingBillingMode = row.mode;
        o.quantity = 5;
        o.areaM2 = 3.5;
        EXPECT_EQ(o.isPricedPerWheelSet(), row.perSet) << row.wheels << " " << row.mode;
        EXPECT_DOUBLE_EQ(o.billedQuantity(), row.expected) << row.wheels << " " << row.mode;
    }
}

// Besides what the test name says, the order must not be internal. The customer is cleared again
// before that last check, so the internal flag alone accounts for the result.
TEST(TestOrder, walkInNeedsANameAndNoCustomer)
{
    Order o = Order::fromRow(minimalRow());
    EXPECT_FALSE(o.isWalkIn());
    o.walkInName = "Pan Kowalski";
    EXPECT_TRUE(o.isWalkIn());
    o.customerId = "c-1";
    EXPECT_FALSE(o.isWalkIn());
    o.customerId.clear();
    o.isInternal = true;
    EXPECT_FALSE(o.isWalkIn());
}

} // namespace
