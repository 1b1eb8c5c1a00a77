// Reading the backend's paint demand answer: the orders it lists become accepted orders counted with the answer's
// paints, norms and supplier names; a malformed answer fails as a format error.

#include "support/TestSupport.h"

#include "base/Errors.h"
#include "stock/PaintDemandReport.h"

namespace tinctoria {
namespace {

// Feeds a hand-built JSON answer to PaintDemandReport::fromServer and checks the report, then
// spoils one value at a time and expects a FormatError. The answer carries orders, paints, norms
// and supplier names, and the grams and lines are worked out from them while it is read. The
// helpers return fresh values, so a test can alter its copy freely.
Json answerOrder(const char* id, double area)
{
    return Json{{"id", id},
                {"number", std::string("ZL/2026/") + id},
                {"item", "Brama i 1 więcej"},
                {"quantity", 2.9},
                {"area", area},
                {"ral", " RAL 7016 "},
                {"due", "2026-05-04T10:00:00+00:00"},
                {"internal", true},
                {"wheels", false},
                {"primer", true},
                {"topcoat", true},
                {"clearcoat", "true"}, // only the JSON value true counts
                {"area_incomplete", false},
                {"primer_id", nullptr},
                {"topcoat_id", "p1"},
                {"clearcoat_id", nullptr}};
}

Json answer()
{
    Json powder = Json{{"id", "p1"},           {"name", "Antracyt"}, {"ralColor", "RAL 7016"}, {"finish", "Mat"},
                       {"quantityKg", 0.5},    {"minimumKg", 1},     {"unitCost", 40},         {"isPrimer", false},
                       {"category", "powder"}, {"supplierId", "s1"}}; // no sample picture: the answer leaves it out
    // The second order lacks the due key altogether, which is allowed, and its area is marked as
    // incomplete.
    Json incomplete = answerOrder("2", 3.0);
    incomplete["area_incomplete"] = true;
    incomplete.erase("due");
    return Json{{"company_id", "c1"},
                {"at", "2026-05-01T08:30:00.123456+00:00"},
                {"orders", Json::array({answerOrder("1", 2.0), incomplete})},
                {"powders", Json::array({powder})},
                {"kg_per_m2", 0.25},
                {"kg_per_wheel", 0},
                {"suppliers", Json{{"s1", "Proszki Polska"}}}};
}

TEST(TestPaintDemandReport, CountsEveryListedOrderWithTheAnswersPaintsAndNorms)
{
    const PaintDemandReport report = PaintDemandReport::fromServer(answer());
    EXPECT_TRUE(report.isServerReport);
    EXPECT_EQ(report.companyId, QStringLiteral("c1"));
    // Six decimals of a second and an offset of +00:00 must name the same instant as the form
    // ending in Z.
    EXPECT_EQ(report.computedAt, *Instant::parseIso(u"2026-05-01T08:30:00.123456Z"));
    EXPECT_EQ(report.summary.orderCount, 2);
    // Both orders need a primer but name none, so they share the missing line. A third line would
    // mean that the text "true" had been taken as a wish for a clear coat.
    ASSERT_EQ(report.summary.lines.size(), 2); // the paint and the missing primers

    // Both lines need attention, so the title decides: Podkład sorts before RAL 7016.
    const PaintDemandLine& primers = report.summary.lines.at(0);
    EXPECT_EQ(primers.key, QStringLiteral("missing:primer:"));
    const PaintDemandLine& anthracite = report.summary.lines.at(1);
    EXPECT_EQ(anthracite.key, QStringLiteral("powder:p1"));
    // The answer has blanks around this colour; they are trimmed.
    EXPECT_EQ(anthracite.colourText, QStringLiteral("RAL 7016"));
    EXPECT_EQ(anthracite.supplierName, QStringLiteral("Proszki Polska"));
    ASSERT_TRUE(anthracite.powder.has_value());
    EXPECT_EQ(anthracite.powder->sampleImageBase64, QString());
    // The orders need 2 m² × 250 g = 500 g and 3 m² × 250 g = 750 g, in all 1250 g. The stock of
    // 0.5 kg covers 500 g of it.
    EXPECT_EQ(anthracite.shortageGrams(), 750);
    ASSERT_EQ(anthracite.entries.size(), 2);
    const PaintDemandEntry& dated = anthracite.entries.at(0);
    EXPECT_EQ(dated.orderId, QStringLiteral("1"));
    EXPECT_EQ(dated.itemName, QStringLiteral("Brama i 1 więcej"));
    EXPECT_TRUE(dated.isInternal);
    EXPECT_EQ(dated.neededGrams, 500);
    EXPECT_FALSE(dated.partial);
    // The answer gives the due time in UTC, and the entry holds it as local time.
    EXPECT_EQ(dated.dueAt, Instant::parseIso(u"2026-05-04T10:00:00Z")->toLocal());
    const PaintDemandEntry& undated = anthracite.entries.at(1);
    EXPECT_EQ(undated.dueAt, std::nullopt);
    // The flag alone makes the entry partial, since the answer lists no items. The grams still
    // count the full 3 m².
    EXPECT_TRUE(undated.partial);
    EXPECT_EQ(undated.neededGrams, 750);
}

TEST(TestPaintDemandReport, MalformedAnswersFail)
{
    struct Row {
        const char* name;
        // Changes a valid answer in place, so that the one edit is the only reason for the
        // failure.
        std::function<void(Json&)> spoil;
    };
    // The rows cover missing keys, wrong JSON types and dates that cannot be read. A due date may
    // be absent, as in the second order of the answer, but one that is present must be readable. A
    // number written as text is refused and not converted.
    const Row rows[] = {
        {"NotAnObject", [](Json& a) { a = Json::array(); }},
        {"NoCompany", [](Json& a) { a.erase("company_id"); }},
        {"UnreadableTime", [](Json& a) { a["at"] = "wczoraj"; }},
        {"NormAsText", [](Json& a) { a["kg_per_m2"] = "0.25"; }},
        {"OrdersNotAList", [](Json& a) { a["orders"] = Json::object(); }},
        {"OrderWithoutNumber", [](Json& a) { a["orders"][0].erase("number"); }},
        {"OrderWithUnreadableDueDate", [](Json& a) { a["orders"][0]["due"] = "31.02.2026"; }},
        {"OrderAreaAsText", [](Json& a) { a["orders"][0]["area"] = "2"; }},
        {"PaintWithoutFinish", [](Json& a) { a["powders"][0].erase("finish"); }},
        {"NoSuppliers", [](Json& a) { a.erase("suppliers"); }},
        {"SupplierNameNotText", [](Json& a) { a["suppliers"]["s1"] = 7; }},
    };
    for (const Row& row : rows) {
        Json spoilt = answer();
        row.spoil(spoilt);
        // One bad order or paint fails the whole answer; it is not dropped, as the totals would
        // then be too low without any sign of it.
        EXPECT_THROW(PaintDemandReport::fromServer(spoilt), FormatError) << row.name;
    }
}

} // namespace
} // namespace tinctoria
