// The rules behind the work areas of the production centre: the day's plan and its analysis, stoppages, the quality
// checks' photos, line readings and gateway keys, and the export of the production data.

#include "support/LocalZone.h"
#include "support/ProductionCentreWorkshop.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "production/centre/DayAnalysis.h"
#include "production/centre/LineReadings.h"
#include "production/centre/QualityChecks.h"
#include "production/centre/ShiftLog.h"
#include "production/centre/WorkPlan.h"
#include "store/ProductionExport.h"

namespace tinctoria::test {
namespace {

// Gives each test a store with one order and one station, a line of 480 minutes a day, under an
// account that may see prices.
class TestProductionAreasRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_account.viewPrices = true;
        m_account.orders = {productionOrder(QStringLiteral("o1"), 100)};
        m_store = makeProductionStore(m_account);
        m_station = save("resource", Json{{"name", "Linia 1"},
                                          {"type", "line"},
                                          {"capacityMinutes", 480},
                                          {"currentHours", 0},
                                          {"serviceEveryHours", 0},
                                          {"lastServiceHours", 0}});
    }

    // The member the backend granted reading and editing, who is not the owner and may not see prices.
    void becomeMemberWithoutPrices()
    {
        // The rights are written into the store's own saved form and read back, which keeps its
        // records, so what was saved before is still there. The account is changed after the store
        // was made: the store goes by the account as it stands when asked, so the switch takes
        // effect in the middle of a test.
        Json block = m_store->toJson();
        block["readable"] = true;
        block["editable"] = true;
        m_store->restoreFromJson(block);
        m_account.owner = false;
        m_account.viewPrices = false;
    }

    QString save(const char* kind, Json data)
    {
        return runTask(m_store->saveRecord(QString::fromLatin1(kind), std::move(data))).id();
    }

    // The actual minutes equal the planned ones, and each batch brings 1.25 kg of planned powder
    // and one good piece; the totals expected below are built on these. The batch refers to
    // m_station, so the station has to be saved first.
    QString batch(const char* code, double minutes, const char* start, const char* status = "planned")
    {
        return save("batch", recordDataWith("batch", Json{{"code", code},
                                                          {"orderId", "o1"},
                                                          {"resourceId", json::utf8(m_station)},
                                                          {"quantity", 2},
                                                          {"plannedStart", start},
                                                          {"plannedMinutes", minutes},
                                                          {"status", status},
                                                          {"actualMinutes", minutes},
                                                          {"plannedPowderKg", 1.25},
                                                          {"goodQty", 1}}));
    }

    ProductionAccount m_account;
    std::unique_ptr<ProductionStore> m_store;
    QString m_station;
};

TEST_F(TestProductionAreasRules, AnOverloadedStationShowsItsOverrunWithAFullBar)
{
    // P-1 and P-2 make 300 + 240 = 540 minutes against a capacity of 480. The cancelled P-3 would
    // add 120, and P-4 falls on the next day.
    batch("P-1", 300, "2026-05-04T07:00:00.000");
    batch("P-2", 240, "2026-05-04T12:00:00.000");
    batch("P-3", 120, "2026-05-04T13:00:00.000", "cancelled");
    batch("P-4", 60, "2026-05-05T07:00:00.000");
    const QList<ProductionRecord> day = m_store->batchesOfDay(QDate(2026, 5, 4));
    // The cancelled batch is listed with the day's batches but adds no minutes.
    EXPECT_EQ(day.size(), 3);
    const QHash<QString, double> planned = plannedMinutesByStation(day);
    EXPECT_EQ(planned.value(m_station), 540);
    EXPECT_EQ(planned.value(m_station), m_store->plannedMinutes(m_station, QDate(2026, 5, 4)));
    const ResourceLoad load = resourceLoad(planned.value(m_station), 480);
    EXPECT_EQ(load.text, QStringLiteral("540 / 480 min • przekroczony plan"));
    // 540 / 480 is more than one, so the bar stops at full and the text carries the size of the
    // overrun.
    EXPECT_EQ(load.bar, 1.0);
    EXPECT_TRUE(load.over);
}

TEST(TestProductionAreasRulesPlain, StationLoadsRoundAndMarkTheOverrun)
{
    // The text is rounded, the bar is not: 120.5 reads 121 but fills 120.5 / 480. A capacity of 0
    // cannot be divided by, so the bar stays at 0, yet 30 planned minutes are over it. Reaching
    // the capacity exactly is no overrun.
    const struct {
        double planned;
        double capacity;
        const char* text;
        double bar;
        bool over;
    } cases[] = {
        {240, 480, "240 / 480 min", 0.5, false},
        {120.5, 480, "121 / 480 min", 120.5 / 480, false},
        {30, 0, "30 / 0 min • przekroczony plan", 0, true},
        {0, 0, "0 / 0 min", 0, false},
        {480, 480, "480 / 480 min", 1, false},
    };
    for (const auto& row : cases) {
        const ResourceLoad load = resourceLoad(row.planned, row.capacity);
        EXPECT_EQ(load.text, QString::fromUtf8(row.text));
        EXPECT_DOUBLE_EQ(load.bar, row.bar) << row.text;
        EXPECT_EQ(load.over, row.over) << row.text;
    }
}

TEST(TestProductionAreasRulesPlain, AcceptedOrdersAddUpByTheirColourText)
{
    Order a = productionOrder(QStringLiteral("a"), 5, QStringLiteral("RAL 7016"));
    Order b = productionOrder(QStringLiteral("b"), 7, QStringLiteral("RAL 7016"));
    Order c = productionOrder(QStringLiteral("c"), 3);
    Order painted = productionOrder(QStringLiteral("d"), 9, QStringLiteral("RAL 7016"));
    painted.status = OrderStatus::painted;
    Order spaced = productionOrder(QStringLiteral("e"), 1, QStringLiteral("RAL 7016 "));
    // The list is mixed so that the grouping shows: b joins a across the two orders between them,
    // 5 + 7 = 12, and the groups stand in the order their colours first appear. The painted order
    // is left out. Colour texts are compared as written, so a trailing blank makes a group of its
    // own.
    const QList<ColourPieces> colours = coloursWaiting({a, c, painted, b, spaced});
    ASSERT_EQ(colours.size(), 3);
    EXPECT_EQ(colourChipText(colours[0]), QStringLiteral("RAL 7016 • 12 szt."));
    EXPECT_EQ(colourChipText(colours[1]), QStringLiteral("Bez RAL • 3 szt."));
    EXPECT_EQ(colourChipText(colours[2]), QStringLiteral("RAL 7016  • 1 szt."));
}

TEST_F(TestProductionAreasRules, TheDayAddsUpItsBatchesAndTheirCosts)
{
    // 90.5 + 30 = 120.5 minutes, shown as 121. The cancelled batch and the one two days later
    // would change the sums plainly, by their minutes or by a cost of 1000, if either slipped in.
    const QString first = batch("P-1", 90.5, "2026-05-04T07:00:00.000");
    batch("P-2", 30, "2026-05-04T09:00:00.000");
    const QString cancelled = batch("P-3", 500, "2026-05-04T10:00:00.000", "cancelled");
    const QString otherDay = batch("P-4", 45, "2026-05-06T07:00:00.000");
    save("cost", Json{{"batchId", json::utf8(first)}, {"plannedCost", 120}, {"actualCost", 135.5}});
    save("cost", Json{{"batchId", json::utf8(cancelled)}, {"plannedCost", 1000}, {"actualCost", 0}});
    save("cost", Json{{"batchId", json::utf8(otherDay)}, {"plannedCost", 1000}, {"actualCost", 0}});
    const DayAnalysis day = analyseDay(*m_store, QDate(2026, 5, 4));
    EXPECT_EQ(analysisMinutesText(day), QStringLiteral("Plan: 121 min • wykonanie: 121 min"));
    EXPECT_EQ(analysisPowderText(day), QStringLiteral("Plan: 2.50 kg • wykonanie: 0.00 kg"));
    EXPECT_EQ(analysisPiecesText(day), QStringLiteral("Dobre: 2 • poprawki: 0 • braki: 0 • wydane: 0"));
    EXPECT_EQ(analysisCostText(day), QStringLiteral("Plan: 120.00 zł • wykonanie: 135.50 zł"));
    ASSERT_EQ(day.costs.size(), 1);
    // The card writes money with one decimal, 120.0, where the day's summary has two, 120.00.
    EXPECT_EQ(costCardBody(day.costs.first()), QStringLiteral("Plan: 120.0 zł • wykonanie: 135.5 zł"));

    const DayAnalysis empty = analyseDay(*m_store, QDate(2026, 5, 10));
    EXPECT_EQ(analysisMinutesText(empty), QStringLiteral("Plan: 0 min • wykonanie: 0 min"));
    EXPECT_EQ(analysisPowderText(empty), QStringLiteral("Plan: 0.00 kg • wykonanie: 0.00 kg"));
}

TEST_F(TestProductionAreasRules, AMemberWhoMayNotSeePricesGetsNoCosts)
{
    const QString first = batch("P-1", 60, "2026-05-04T07:00:00.000");
    save("cost", Json{{"batchId", json::utf8(first)}, {"plannedCost", 120}, {"actualCost", 0}});
    // The cost is first shown to be there, so its absence below can come from the change of member
    // alone.
    ASSERT_EQ(analyseDay(*m_store, QDate(2026, 5, 4)).costs.size(), 1);
    becomeMemberWithoutPrices();
    const DayAnalysis day = analyseDay(*m_store, QDate(2026, 5, 4));
    EXPECT_EQ(day.plannedMinutes, 60);
    EXPECT_TRUE(day.costs.isEmpty());
}

TEST_F(TestProductionAreasRules, AStoppageCountsWholeMinutesFromItsStartsDay)
{
    // Minutes are cut, not rounded: 59 minutes and 59 seconds count as 59. The third case runs
    // past midnight, 23:30 to 00:30, and keeps the date of its start.
    const struct {
        const char* start;
        const char* end;
        std::optional<qint64> minutes;
        const char* body;
    } cases[] = {
        {"2026-05-04T10:00:00.000", "2026-05-04T10:59:59.000", 59, "04.05.2026 • 59 min\n"},
        {"2026-05-04T10:00:00.000", "2026-05-04T11:00:00.000", 60, "04.05.2026 • 60 min\n"},
        {"2026-05-04T23:30:00.000", "2026-05-05T00:30:00.000", 60, "04.05.2026 • 60 min\n"},
    };
    for (const auto& row : cases) {
        const ProductionRecord stop(
            QStringLiteral("d"), QStringLiteral("downtime"),
            Json{{"resourceId", json::utf8(m_station)}, {"start", row.start}, {"end", row.end}, {"reason", "Awaria"}},
            0, 1);
        EXPECT_EQ(downtimeMinutes(stop), row.minutes) << row.start;
        const CentreCardText text = downtimeCardText(stop, *m_store);
        EXPECT_EQ(text.title, QStringLiteral("Linia 1 • Awaria"));
        EXPECT_EQ(text.body, QString::fromUtf8(row.body));
    }
    // A station that is not in the store leaves its name empty and the separator in place.
    const ProductionRecord orphan(QStringLiteral("d"), QStringLiteral("downtime"),
                                  Json{{"resourceId", "gone"}, {"reason", "Awaria"}}, 0, 1);
    EXPECT_EQ(downtimeCardText(orphan, *m_store).title, QStringLiteral(" • Awaria"));
}

// The opening bytes that mark the two kinds of picture. The check goes by these and does not need
// a whole picture, which is why filler after them passes.
const QByteArray pngStart("\x89PNG\r\n\x1a\n", 8);
const QByteArray jpegStart("\xFF\xD8\xFF\xE0", 4);

// The size includes the opening bytes, so it must not be smaller than they are; this lets a case
// land exactly on the limit.
QByteArray picture(const QByteArray& start, qint64 size)
{
    QByteArray bytes = start;
    bytes.append(QByteArray(size - start.size(), 'x'));
    return bytes;
}

TEST(TestProductionAreasRulesPlain, APhotoMustBeAPictureOfItsNamedKindWithinFiveMegabytes)
{
    const QString company = QStringLiteral("c1");
    // The limit is 5 × 1024 × 1024 = 5,242,880 bytes, itself still allowed. The ending decides the
    // content type without regard to case but goes into the path as written. Ending and bytes must
    // tell the same kind: PNG bytes named .jpg are refused, and so is a .gif or a name without an
    // ending.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* path;
        const char* contentType;
        const char* refusal;
    } cases[] = {
        {"rama.jpg", picture(jpegStart, 5'242'880), "c1/u.jpg", "image/jpeg", nullptr},
        {"rama.jpg", picture(jpegStart, 5'242'881), nullptr, nullptr, "Zdjęcie musi mieć mniej niż 5 MB."},
        {"a.JPG", picture(jpegStart, 100), "c1/u.JPG", "image/jpeg", nullptr},
        {"a.Jpeg", picture(jpegStart, 100), "c1/u.Jpeg", "image/jpeg", nullptr},
        {"a.PNG", picture(pngStart, 100), "c1/u.PNG", "image/png", nullptr},
        {"a.png", QByteArray("to nie jest obraz"), nullptr, nullptr,
         "Nie dodano zdjęcia. Sprawdź połączenie i uprawnienia."},
        {"a.jpg", picture(pngStart, 100), nullptr, nullptr, "Nie dodano zdjęcia. Sprawdź połączenie i uprawnienia."},
        {"a.gif", picture(jpegStart, 100), nullptr, nullptr, "Nie dodano zdjęcia. Sprawdź połączenie i uprawnienia."},
        {"bez-kropki", picture(jpegStart, 100), nullptr, nullptr,
         "Nie dodano zdjęcia. Sprawdź połączenie i uprawnienia."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Refused cases have no photo to look at, so they end inside this branch.
        if (row.refusal) {
            EXPECT_EQ(thrownMessage([&] {
                          qualityPhotoFor(company, QStringLiteral("u"), QString::fromUtf8(row.name), row.bytes);
                      }),
                      QString::fromUtf8(row.refusal));
            continue;
        }
        const QualityPhoto photo =
            qualityPhotoFor(company, QStringLiteral("u"), QString::fromUtf8(row.name), row.bytes);
        EXPECT_EQ(photo.path, QString::fromUtf8(row.path));
        EXPECT_EQ(photo.contentType, QString::fromUtf8(row.contentType));
    }
}

TEST_F(TestProductionAreasRules, AQualityCardNamesItsBatchDecisionAndMeasurements)
{
    const QString first = batch("P-1", 60, "2026-05-04T07:00:00.000");
    const ProductionRecord check(QStringLiteral("q"), QStringLiteral("quality"),
                                 Json{{"batchId", json::utf8(first)},
                                      {"inspector", "Ola"},
                                      {"checkedAt", "2026-05-04T10:00:00.000"},
                                      {"measurements", Json::array({78, 82.5})},
                                      {"outcome", "accepted"},
                                      {"powderLot", "L-1"},
                                      {"notes", ""}},
                                 0, 1);
    // The batch's code comes from the store, the rest from the record itself. Empty notes leave
    // the closing line break, and a measurement keeps the form it was given, 78 beside 82.5.
    const CentreCardText text = qualityCardText(check, *m_store);
    EXPECT_EQ(text.title, QStringLiteral("P-1 • Przyjęta"));
    EXPECT_EQ(text.body, QStringLiteral("Kontrola: Ola • 04.05.2026\nPomiary: 78, 82.5 µm\nProszek: L-1\n"));
    // With its batch gone the title falls back to "Partia", and without measurements the line
    // keeps its label and unit around nothing.
    const ProductionRecord orphan(QStringLiteral("q"), QStringLiteral("quality"),
                                  Json{{"batchId", "gone"}, {"outcome", "hold"}}, 0, 1);
    EXPECT_EQ(qualityCardText(orphan, *m_store).title, QStringLiteral("Partia • Wstrzymana"));
    EXPECT_TRUE(qualityCardText(orphan, *m_store).body.contains(QStringLiteral("Pomiary:  µm")));
}

Json readingAt(const Instant& observed, const char* source)
{
    return Json{{"line_id", "l1"},
                {"observed_at", json::utf8(observed.toIso())},
                {"source", source},
                {"status", "running"},
                {"readings", {{"counter", 120}, {"vibration", 3}}}};
}

TEST(TestProductionAreasRulesPlain, AGatewayReadingIsLiveForLessThanTwoMinutesAndAnImportNever)
{
    const Instant now = Instant::fromMicrosSinceEpoch(1'780'000'000'000'000, true);
    // The limit itself is out: 119.999999 seconds is live, 120 is not. A reading from the future,
    // as a gateway clock running ahead would give, counts as live. An import does not, even five
    // seconds old, nor does a reading whose time cannot be read.
    EXPECT_TRUE(isLiveReading(readingAt(now.addSecs(-119), "gateway"), now));
    EXPECT_TRUE(isLiveReading(readingAt(now.addMicros(-119'999'999), "gateway"), now));
    EXPECT_FALSE(isLiveReading(readingAt(now.addSecs(-120), "gateway"), now));
    EXPECT_TRUE(isLiveReading(readingAt(now.addSecs(100), "gateway"), now));
    EXPECT_FALSE(isLiveReading(readingAt(now.addSecs(-5), "import"), now));
    Json unreadable = readingAt(now, "gateway");
    unreadable["observed_at"] = "wczoraj";
    EXPECT_FALSE(isLiveReading(unreadable, now));
}

TEST(TestProductionAreasRulesPlain, ReadingsAreNamedInTheirOwnOrder)
{
    // A known key gets its Polish label, an unknown one such as "vibration" its own name, and the
    // pairs keep the order of the JSON. An array gives an empty text.
    EXPECT_EQ(lineReadingsText(Json{{"counter", 120}, {"vibration", 3}}),
              QStringLiteral("Licznik sztuk: 120 • vibration: 3"));
    EXPECT_EQ(lineReadingsText(Json{{"runtime_hours", 12.5}, {"temperature_c", 181}}),
              QStringLiteral("Licznik pracy (h): 12.5 • Temperatura (°C): 181"));
    EXPECT_EQ(lineReadingsText(Json::array({1})), QString());
}

TEST(TestProductionAreasRulesPlain, AStationTileSaysWhetherItsReadingIsLive)
{
    const LocalZone zone("Europe/Warsaw");
    const Instant now = *Instant::fromLocalFields(2025, 3, 14, 9, 6);
    const ProductionRecord station(
        QStringLiteral("l1"), QStringLiteral("resource"),
        Json{{"name", "Linia 1"}, {"manufacturer", "Wagner"}, {"model", "X"}, {"controller", "S7"}}, 1, 1);
    // No reading means waiting for a connection, a gateway reading 60 seconds old is live, and an
    // import of this very moment is still shown as archival.
    EXPECT_EQ(stationTileText(station, std::nullopt, now).body,
              QStringLiteral("Wagner X • S7\nOczekuje na podłączenie"));
    EXPECT_EQ(stationTileText(station, readingAt(*Instant::fromLocalFields(2025, 3, 14, 9, 5), "gateway"), now).body,
              QStringLiteral("Wagner X • S7\nAktualny odczyt bramki\nPraca • 2025-03-14 09:05:00.000 • źródło: Bramka\n"
                             "Licznik sztuk: 120 • vibration: 3"));
    EXPECT_EQ(stationTileText(station, readingAt(now, "import"), now).body.section(QLatin1Char('\n'), 1, 2),
              QStringLiteral("Odczyt archiwalny / import — brak potwierdzenia połączenia na żywo\nPraca • "
                             "2025-03-14 09:06:00.000 • źródło: Import"));
}

TEST(TestProductionAreasRulesPlain, AReadingFileHoldsOneObjectOfAtMostTwentyThousandBytes)
{
    const QByteArray object = "{\"event_id\":\"e1\",\"pad\":\"";
    // The length counts the opening text and the two closing characters, so the file comes out at
    // exactly the size asked for. One byte decides: 20,000 is read, 20,001 is refused.
    const auto ofSize = [&](qsizetype size) -> QByteArray {
        return object + QByteArray(size - object.size() - 2, 'x') + "\"}";
    };
    EXPECT_EQ(readLineReadingFile(ofSize(20000)).at("event_id"), "e1");
    EXPECT_EQ(thrownMessage([&] { readLineReadingFile(ofSize(20001)); }),
              QStringLiteral("Plik JSON musi mieć mniej niż 20 kB."));
    EXPECT_EQ(thrownMessage([] { readLineReadingFile("[{\"event_id\":\"e1\"}]"); }),
              QStringLiteral("Wymagany pojedynczy obiekt odczytu."));
    // 0xC3 opens a two-byte character and 0x28 cannot continue it, so the text is broken UTF-8
    // although its JSON structure is whole. It gets a message of its own.
    EXPECT_EQ(thrownMessage([] { readLineReadingFile("{\"a\": \"\xC3\x28\"}"); }),
              QStringLiteral("Plik JSON musi być zapisany w UTF-8."));
    EXPECT_EQ(thrownMessage([] { readLineReadingFile("{\"a\": "); }),
              QStringLiteral("Plik nie zawiera poprawnego JSON."));
    // Nested deeper than the application reads anything.
    EXPECT_EQ(thrownMessage([] { readLineReadingFile(QByteArray(600, '[') + QByteArray(600, ']')); }),
              QStringLiteral("Plik nie zawiera poprawnego JSON."));
}

TEST(TestProductionAreasRulesPlain, TheGatewayKeyGetsTheAddressAndTheNoteInPlaceOrAfter)
{
    const Json answer{{"line_id", "l1"}, {"url", "stary"}, {"key", "k"}};
    const Json shown = gatewayKeyForDisplay(answer, QStringLiteral("https://backend.example"));
    // The dump is compared as text because the order matters: the old url is replaced where it
    // stood, in second place, and info, absent from the answer, goes to the end.
    EXPECT_EQ(json::dump(shown),
              QByteArray(R"({"line_id":"l1","url":"https://backend.example","key":"k","info":"Klucz jest )"
                         R"(widoczny tylko teraz. Generowanie następnego unieważni poprzedni. )"
                         R"(Wygaśnięcie po 90 dniach."})"));
}

// ---- export ---------------------------------------------------------------------------------------------------

TEST(TestProductionAreasRulesPlain, CellsAreQuotedAndFormulasDefused)
{
    // Spreadsheets can take a cell that starts with one of these signs for a formula, so an
    // apostrophe goes in front. The first character decides: " -x" begins with a blank and stays
    // as it is. Quotes inside a cell are doubled, and null becomes an empty quoted cell.
    const std::pair<Json, const char*> cases[] = {
        {"-x", "\"'-x\""},      {"=1+1", "\"'=1+1\""}, {"@a", "\"'@a\""},  {"\tx", "\"'\tx\""},
        {"a\"b", "\"a\"\"b\""}, {nullptr, "\"\""},     {" -x", "\" -x\""}, {"Partia", "\"Partia\""},
    };
    for (const auto& [value, cell] : cases)
        EXPECT_EQ(productionCsvCell(value), QString::fromUtf8(cell)) << value.dump();
    // A whole number still gets one decimal.
    EXPECT_EQ(productionCsvNumber(1), QStringLiteral("1.0"));
    EXPECT_EQ(productionCsvNumber(12.5), QStringLiteral("12.5"));
}

TEST_F(TestProductionAreasRules, TheBatchSummaryStartsWithTheMarkAndEndsWithoutALineBreak)
{
    batch("-P1", 60, "2026-05-04T07:00:00.000");
    const QString csv = m_store->exportBatchesCsv();
    const QByteArray bytes = csv.toUtf8();
    // These three bytes are the UTF-8 byte order mark. In the string it is a single character,
    // which mid(1) drops before the rows are split.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(bytes.endsWith("\n"));
    const QStringList rows = csv.mid(1).split(QStringLiteral("\r\n"));
    // Two rows, the heading and the batch: a line break at the end would have made an empty third.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringLiteral("\"Partia\";\"Zlecenie\";\"Stanowisko\";\"Etap\";\"Sztuki\";\"Termin\";\"Plan "
                                      "minut\";\"Wykonanie minut\";\"Plan kg\";\"Wykonanie kg\";\"Dobre\";\"Poprawki\";"
                                      "\"Braki\";\"Wydane\""));
    // The batch was named "-P1" to show that its code goes through the same cell rule.
    EXPECT_EQ(rows[1], QStringLiteral("\"'-P1\";\"ZL/2026/o1\";\"Linia 1\";\"Zaplanowana\";\"2.0\";"
                                      "\"2026-05-04T07:00:00.000\";\"60.0\";\"60.0\";\"1.25\";\"0.0\";\"1.0\";\"0.0\";"
                                      "\"0.0\";\"0.0\""));
}

TEST_F(TestProductionAreasRules, TheFullCopyLeavesCostsOutForAMemberWhoMayNotSeePrices)
{
    const QString first = batch("P-1", 60, "2026-05-04T07:00:00.000");
    save("cost", Json{{"batchId", json::utf8(first)}, {"plannedCost", 120}, {"actualCost", 0}});
    const Instant now = Instant::fromMicrosSinceEpoch(1'780'000'000'123'000, true);
    const Json owner = json::parse(m_store->exportJson(now).toUtf8());
    EXPECT_EQ(owner.at("companyId"), "c1");
    EXPECT_EQ(owner.at("exportedAt"), json::utf8(now.toIso()));
    EXPECT_EQ(owner.at("records").size(), 3u);
    // Written compactly.
    EXPECT_EQ(m_store->exportJson(now).toUtf8(), json::dump(owner));

    becomeMemberWithoutPrices();
    const Json member = json::parse(m_store->exportJson(now).toUtf8());
    // The station and the batch remain of the three records. The size is asserted first, so the
    // loop cannot pass by running over an empty list.
    ASSERT_EQ(member.at("records").size(), 2u);
    for (const Json& record : member.at("records"))
        EXPECT_NE(record.at("kind"), "cost");
    // 120 is the planned cost; the batch's own numbers do not contain it, as its minutes are 60.
    EXPECT_FALSE(m_store->exportBatchesCsv().contains(QStringLiteral("120")));
}

} // namespace
} // namespace tinctoria::test
