// What the page "Brakujące farby" lists of a demand and how it writes the visible lines as CSV.

#include "support/TestSupport.h"

#include "stock/PaintDemandView.h"

namespace tinctoria {
namespace {

// Builds demand lines by hand and checks what the page makes of them. PaintDemandLineIndex picks
// the visible lines by the switch for sufficient stock and the search text, and
// buildPaintDemandCsv writes the lines it is given as text. Neither step recomputes the demand, so
// the helpers set just the fields that are shown or searched.
PaintDemandEntry demandEntry(const QString& number, std::optional<qint64> grams,
                             const QString& item = QStringLiteral("Brama"))
{
    PaintDemandEntry out;
    out.orderId = number;
    out.orderNumber = number;
    out.itemName = item;
    out.neededGrams = grams;
    return out;
}

PaintDemandLine demandPaintLine(const QString& name, double stockKg, QList<PaintDemandEntry> entries)
{
    Powder powder;
    powder.id = name;
    powder.name = name;
    powder.ralColor = QStringLiteral("RAL 7016");
    powder.finish = QStringLiteral("Mat");
    powder.quantityKg = stockKg;
    PaintDemandLine line;
    line.key = QStringLiteral("powder:") + name;
    line.powder = powder;
    line.supplierName = QStringLiteral("Tiger");
    line.entries = std::move(entries);
    return line;
}

PaintDemandSummary twoPaintSummary()
{
    PaintDemandSummary s;
    // The first paint has 1000 g for a need of 2500 g and is short; the second has 50 kg for 500 g
    // and is sufficient.
    s.lines = {demandPaintLine(QStringLiteral("Antracyt"), 1, {demandEntry(QStringLiteral("ZL/2026/0007"), 2500)}),
               demandPaintLine(QStringLiteral("Grafit"), 50,
                               {demandEntry(QStringLiteral("ZL/2026/0008"), 500, QStringLiteral("Felgi"))})};
    s.orderCount = 2;
    return s;
}

TEST(TestPaintDemandView, SwitchAndSearchChooseTheVisibleLines)
{
    const PaintDemandLineIndex index(twoPaintSummary());
    // The expected numbers are positions in the summary's lines. A line must pass both the switch
    // and the search: grafit finds nothing with the switch off, because its line is hidden
    // already. The search reaches the paint name, the supplier, the order number and the item
    // name.
    const std::tuple<bool, const char*, QList<int>> cases[] = {
        {false, "", {0}},                                     // enough stock and complete data: hidden
        {true, "", {0, 1}},   {true, "  zl/2026/0008 ", {1}}, // an order number, any case, blanks ignored
        {true, "FELGI", {1}}, {true, "tiger", {0, 1}},        {false, "grafit", {}}, {true, "nic takiego", {}},
    };
    for (const auto& [sufficient, query, expected] : cases)
        EXPECT_EQ(index.visible(sufficient, QString::fromUtf8(query)), expected) << query;
}

TEST(TestPaintDemandView, CsvFollowsTheExportConventions)
{
    PaintDemandLine missing;
    missing.key = QStringLiteral("missing:topcoat:RAL 9005");
    missing.colourText = QStringLiteral("RAL 9005");
    // The number begins with an equals sign, which a spreadsheet would read as a formula. The
    // export puts an apostrophe in front of it.
    PaintDemandEntry noted = demandEntry(QStringLiteral("=x"), std::nullopt);
    noted.note = QStringLiteral("Brak \"powierzchni\"");
    // Both entries belong to one order, so its number appears once in the row, while the known 100
    // g and the one unknown usage are counted apart.
    missing.entries = {noted, demandEntry(QStringLiteral("=x"), 100)};
    const QString csv = buildPaintDemandCsv(
        {demandPaintLine(QStringLiteral("Antracyt"), 1, {demandEntry(QStringLiteral("A1"), 2500)}), missing});

    // The byte order mark lets spreadsheet programs recognise the file as UTF-8; mid(1) drops it
    // before the rows are split.
    EXPECT_TRUE(csv.startsWith(QChar(0xFEFF)));
    const QStringList rows = csv.mid(1).split(QStringLiteral("\r\n"));
    ASSERT_EQ(rows.size(), 4); // header, two lines and the empty text after the last CR LF
    EXPECT_EQ(rows.at(3), QString());
    EXPECT_EQ(rows.at(0),
              QStringLiteral("\"Farba\";\"Warstwa\";\"Dostawca\";\"Potrzeba znana kg\";\"Magazyn kg\";"
                             "\"Brak co najmniej kg\";\"Warstwy bez zużycia\";\"Zlecenia\";\"Do uzupełnienia\""));
    // Grams are written as kilograms with three decimals and a decimal comma, so 2500 g becomes
    // 2,500 and the shortage is 2,500 − 1,000 = 1,500. Semicolons separate the fields.
    EXPECT_EQ(rows.at(1),
              QStringLiteral("\"RAL 7016 • Antracyt • Mat\";\"Kolor\";\"Tiger\";\"2,500\";\"1,000\";\"1,500\";"
                             "\"0\";\"A1\";\"\""));
    // Without a paint, the stock and the shortage are unknown and stay empty instead of showing
    // zero. Quotes inside a note are doubled, as CSV requires.
    EXPECT_EQ(rows.at(2), QStringLiteral("\"Kolor — RAL 9005\";\"Kolor\";\"\";\"0,100\";\"\";\"\";\"1\";\"'=x\";"
                                         "\"Brak \"\"powierzchni\"\"\""));
}

TEST(TestPaintDemandView, FileNameCarriesTheDate)
{
    // The name is spelt without Polish letters, and the day is padded to two digits, so names sort
    // by date.
    EXPECT_EQ(paintDemandCsvFileName(QDate(2026, 12, 8)), QStringLiteral("Brakujace-farby-2026-12-08.csv"));
}

} // namespace
} // namespace tinctoria
