/*
 * Checks how a production record is read from JSON, copied, queried by field and shown as a date,
 * and what data a new record of each kind starts with. Records come either from JSON text through
 * fromJson or, where only the data matters, from recordWith. The tests that read or write local
 * times create a LocalZone first, because their expected days and hours are fixed for Warsaw. Two
 * tests hold one function against another: the local day against the general date reading, and the
 * keys of new data against the field list of the form.
 */
#include "support/LocalZone.h"
#include "support/TestSupport.h"

#include "records/ProductionFields.h"
#include "records/ProductionRecord.h"

namespace tinctoria {
namespace {

// Id, kind, revision and generation are fixed, so two records built here can differ only in their
// data. The equality test below relies on this.
ProductionRecord recordWith(Json data)
{
    return ProductionRecord(QStringLiteral("r1"), QStringLiteral("batch"), std::move(data), 0, 0);
}

TEST(TestProductionRecord, ReadsBothFormsWithTheDocumentedDefaults)
{
    // The local form. The decimal revision 3.9 is cut to 3, not rounded to 4, and a null
    // generation reads as 0.
    const ProductionRecord local = ProductionRecord::fromJson(
        Json::parse(R"({"id":"r1","kind":"batch","data":{"b":1,"a":2.0},"revision":3.9,"generation":null})"));
    EXPECT_EQ(local.revision(), 3);
    EXPECT_EQ(local.generation(), 0);
    // Key order and integers apart from decimals survive a round trip.
    EXPECT_EQ(json::dump(local.toJson()),
              QByteArray(R"({"id":"r1","kind":"batch","data":{"b":1,"a":2.0},"revision":3,"generation":0})"));

    // The server's row form goes through the same fromJson. Its extra keys, company_id and
    // updated_at, must not make the reading fail.
    const ProductionRecord row = ProductionRecord::fromJson(Json::parse(
        R"({"company_id":"c1","id":"r2","kind":"cost","data":{},"revision":4,"generation":2,"updated_at":"x"})"));
    EXPECT_EQ(row.id(), QStringLiteral("r2"));
    EXPECT_EQ(row.revision(), 4);
    EXPECT_EQ(row.generation(), 2);
    // An absent revision counts as 0, just as a null generation does above.
    EXPECT_EQ(ProductionRecord::fromJson(Json{{"id", "r3"}, {"kind", "shift"}, {"data", Json::object()}}).revision(),
              0);

    // In turn: no id, no data, data that is a list, a numeric id, a revision written as text, and
    // a list in place of the whole object. A missing revision is tolerated, but one of the wrong
    // type is refused.
    for (const char* broken :
         {R"({"kind":"batch","data":{}})", R"({"id":"r1","kind":"batch"})", R"({"id":"r1","kind":"batch","data":[]})",
          R"({"id":7,"kind":"batch","data":{}})", R"({"id":"r1","kind":"batch","data":{},"revision":"3"})", R"([1])"}) {
        EXPECT_THROW(ProductionRecord::fromJson(Json::parse(broken)), FormatError) << broken;
    }
}

TEST(TestProductionRecord, CopiesShareTheDataAndAChangedRevisionKeepsIt)
{
    const ProductionRecord record = recordWith(Json{{"quantity", 3}});
    const ProductionRecord confirmed = record.withRevision(5);
    // The addresses are compared, not the contents: withRevision must hand on the same Json
    // object, so that confirming a record does not copy its data.
    EXPECT_EQ(&record.data(), &confirmed.data());
    EXPECT_EQ(confirmed.revision(), 5);
    // The revision takes part in equality: 5 against 0 makes the records differ although they
    // share their data. The next check builds the data anew, so equality must also hold between
    // separate Json objects with the same content.
    EXPECT_FALSE(confirmed == record);
    EXPECT_EQ(confirmed, recordWith(Json{{"quantity", 3}}).withRevision(5));
}

TEST(TestProductionRecord, FieldReadsTreatAbsentAndNullAlike)
{
    const ProductionRecord record = recordWith(Json{{"quantity", 3},
                                                    {"area", 12.5},
                                                    {"whole", 12.0},
                                                    {"minutes", 480},
                                                    {"empty", nullptr},
                                                    {"word", "tekst"},
                                                    {"flag", true},
                                                    {"numberAsText", "5"}});
    // Numbers and texts do not convert alike. number() gives 0.0 for anything that is not a JSON
    // number, even the text "5", while text() also writes out numbers and booleans.
    EXPECT_EQ(record.number("quantity"), 3.0);
    EXPECT_EQ(record.number("area"), 12.5);
    EXPECT_EQ(record.number("missing"), 0.0);
    EXPECT_EQ(record.number("empty"), 0.0);
    EXPECT_EQ(record.number("numberAsText"), 0.0);
    EXPECT_EQ(record.text("minutes"), QStringLiteral("480"));
    EXPECT_EQ(record.text("area"), QStringLiteral("12.5"));
    // A decimal keeps its fraction even when it is zero: 12.0 reads as "12.0", whereas the integer
    // 480 above reads without one.
    EXPECT_EQ(record.text("whole"), QStringLiteral("12.0"));
    EXPECT_EQ(record.text("empty"), QString());
    EXPECT_EQ(record.text("missing"), QString());
    EXPECT_EQ(record.text("word"), QStringLiteral("tekst"));
    EXPECT_EQ(record.text("flag"), QStringLiteral("true"));
}

TEST(TestProductionRecord, DatesParseIsoFormsAndShowTheLocalDay)
{
    test::LocalZone zone;
    const ProductionRecord record = recordWith(Json{{"day", "2026-05-04"},
                                                    {"minutes", "2026-05-04T10:30"},
                                                    {"seconds", "2026-05-04T10:30:15.250"},
                                                    {"utc", "2026-05-03T23:30:00Z"},
                                                    {"offset", "2026-05-04T01:30:00+05:00"},
                                                    {"polish", "04.05.2026"},
                                                    {"empty", ""}});
    const std::optional<Instant> day = record.date("day");
    ASSERT_TRUE(day.has_value());
    // A day without a time means local midnight, not midnight UTC, so it stays the same day when
    // shown.
    EXPECT_EQ(day->toDateTime(), QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
    EXPECT_TRUE(record.date("minutes").has_value());
    EXPECT_TRUE(record.date("seconds").has_value());
    // The day.month.year form is only for display. It is not read back, and like an empty text or
    // a missing key it gives no date instead of throwing.
    EXPECT_FALSE(record.date("polish").has_value());
    EXPECT_FALSE(record.date("empty").has_value());
    EXPECT_FALSE(record.date("missing").has_value());

    EXPECT_EQ(formatProductionDate(record.date("day")), QStringLiteral("04.05.2026"));
    // 23:30 UTC is already the next day in Warsaw.
    EXPECT_EQ(formatProductionDate(record.date("utc")), QStringLiteral("04.05.2026"));
    // 01:30 at +05:00 is 20:30 UTC on 3 May, which is 22:30 in Warsaw, so the day shown is the one
    // before the day written in the text.
    EXPECT_EQ(formatProductionDate(record.date("offset")), QStringLiteral("03.05.2026"));
    EXPECT_EQ(formatProductionDate(std::nullopt), QStringLiteral("—"));
}

TEST(TestProductionRecord, TheLocalDayOfATextAgreesWithTheGeneralReading)
{
    test::LocalZone zone;
    // The texts mix valid forms with near misses: a day that does not exist, hour 24, minute 60, a
    // bare decimal point, long fractions, a negative year. The loop asks only that both readings
    // agree, so a change to what one of them accepts must be made in the other too.
    for (const char* text : {"2026-05-04", "2026-05-04T10:30", "2026-05-04 23:59:59", "2026-05-04T00:00:00.000",
                             "2026-05-04T10:30:15,123456789", "2026-05-03T22:30:00.000Z", "2026-05-04T01:30:00+05:00",
                             "2026-02-30", "2026-05-04T24:00", "2026-05-04T10:60", "2026-05-04T10:30:00.", "x", "",
                             "20260504", "-001-05-04", "2026-05-04T10:30:00.1234567890"}) {
        const Json data{{"at", text}};
        const std::optional<Instant> moment = productionDate(data, "at");
        const std::optional<QDate> expected =
            moment ? std::optional<QDate>(moment->toLocal().toDateTime().date()) : std::nullopt;
        EXPECT_EQ(productionLocalDay(data, "at"), expected) << text;
    }
    // Fixed answers back up the loop, which would also pass if both readings refused every text.
    // In Warsaw's summer time 22:30 UTC is 00:30 on 4 May.
    EXPECT_EQ(productionLocalDay(Json{{"at", "2026-05-03T22:30:00.000Z"}}, "at"), QDate(2026, 5, 4));
    EXPECT_EQ(productionLocalDay(Json{{"at", "2026-05-04T10:30"}}, "at"), QDate(2026, 5, 4));
    EXPECT_FALSE(productionLocalDay(Json::object(), "at").has_value());
}

TEST(TestProductionRecord, NewRecordsStartWithEveryFieldInFormOrder)
{
    test::LocalZone zone;
    NewProductionRecordInputs inputs;
    inputs.now = *Instant::fromLocalFields(2026, 5, 4, 10, 0);
    inputs.memberName = QStringLiteral("Ola");
    inputs.firstOrderId = QStringLiteral("o1");
    inputs.firstResourceId = QStringLiteral("line-1");
    inputs.firstBatchId = QStringLiteral("b1");

    for (const QString& kind : productionKinds()) {
        const Json data = newProductionRecordData(kind, inputs);
        std::vector<std::string> keys;
        // Walks the keys in their stored order. The comparison is between ordered lists, so a
        // field that is missing, extra or out of place fails for that kind.
        for (auto it = data.begin(); it != data.end(); ++it)
            keys.push_back(it.key());
        std::vector<std::string> fieldKeys;
        for (const ProductionField& field : productionFields(kind))
            fieldKeys.emplace_back(field.key);
        EXPECT_EQ(keys, fieldKeys) << kind.toStdString();
    }

    const Json batch = newProductionRecordData(QStringLiteral("batch"), inputs);
    // The code is the time in milliseconds without its first five digits. 10:00 in Warsaw on this
    // day is 1777881600000, which gives P-81600000.
    EXPECT_EQ(batch["code"], "P-" + std::to_string(inputs.now.microsSinceEpoch() / 1000).substr(5));
    EXPECT_EQ(batch["orderId"], "o1");
    EXPECT_EQ(batch["quantity"], 1);
    EXPECT_EQ(batch["status"], "planned");
    EXPECT_EQ(batch["plannedStart"], "2026-05-04T10:00:00.000");
    const Json quality = newProductionRecordData(QStringLiteral("quality"), inputs);
    EXPECT_EQ(quality["inspector"], "Ola");
    EXPECT_TRUE(quality["targetMin"].is_null());
    EXPECT_EQ(quality["measurements"], Json::array());
    const Json downtime = newProductionRecordData(QStringLiteral("downtime"), inputs);
    // A new downtime is taken to have just ended: it runs from 15 minutes before now until now.
    EXPECT_EQ(downtime["start"], "2026-05-04T09:45:00.000");
    EXPECT_EQ(downtime["end"], "2026-05-04T10:00:00.000");
    const Json resource = newProductionRecordData(QStringLiteral("resource"), inputs);
    EXPECT_EQ(resource["capacityMinutes"], 480);
    EXPECT_EQ(resource["protocol"], "Niepodłączona");
    EXPECT_EQ(newProductionRecordData(QStringLiteral("maintenance"), inputs)["completedAt"], "");

    EXPECT_EQ(productionFieldLabel(QStringLiteral("resource"), "capacityMinutes"),
              QStringLiteral("Dostępne minuty na dobę"));
    // A batch has no label for photoPath, so the key itself comes back instead of an empty text.
    EXPECT_EQ(productionFieldLabel(QStringLiteral("batch"), "photoPath"), QStringLiteral("photoPath"));
    EXPECT_EQ(batchStageLabel(QStringLiteral("released")), QStringLiteral("Wydana"));
    EXPECT_EQ(productionChoices(QStringLiteral("quality"), "outcome").size(), 3);
}

} // namespace
} // namespace tinctoria
