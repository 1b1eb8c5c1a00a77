#include "support/TestSupport.h"

#include "documents/CsvCells.h"

using namespace tinctoria;

namespace test_csv_cells {

struct CellCase {
    const char16_t* text;
    const char16_t* purchaseCell; // escapeCsvCell
    const char16_t* registerCell; // csvTextCell, the sales register's text cells
};

// QString::fromUtf16 would drop a leading U+FEFF as a byte-order mark, and that mark is one of the cases.
QString textOf(const char16_t* text) { return QStringView(text).toString(); }

TEST(TestCsvCells, GuardsFormulaStartsByTheRulesOfEachKindOfFile)
{
    const CellCase cases[] = {
        {u"-100.00", u"\"'-100.00\"", u"\"'-100.00\""},
        {u"=SUMA(A1:A9)", u"\"'=SUMA(A1:A9)\"", u"\"'=SUMA(A1:A9)\""},
        {u"+48 600 100 200", u"\"'+48 600 100 200\"", u"\"'+48 600 100 200\""},
        {u"@Ala", u"\"'@Ala\"", u"\"'@Ala\""},
        {u"  =1", u"\"'  =1\"", u"\"'  =1\""},
        // White space that QRegularExpression's \s does not know: no-break, ideographic, the byte-order mark.
        {u"\u00A0=1", u"\"'\u00A0=1\"", u"\"'\u00A0=1\""},
        {u"\u3000+1", u"\"'\u3000+1\"", u"\"'\u3000+1\""},
        {u"\uFEFF@x", u"\"'\uFEFF@x\"", u"\"'\uFEFF@x\""},
        // Only the purchase exports guard a leading tab, CR or LF on its own.
        {u"\tAla", u"\"'\tAla\"", u"\"\tAla\""},
        {u"\nNotatka", u"\"'\nNotatka\"", u"\"\nNotatka\""},
        {u"\rX", u"\"'\rX\"", u"\"\rX\""},
        {u"\t=1", u"\"'\t=1\"", u"\"'\t=1\""},
        {u"Ala ma = kota", u"\"Ala ma = kota\"", u"\"Ala ma = kota\""},
        {u"12.30", u"\"12.30\"", u"\"12.30\""},
        {u"", u"\"\"", u"\"\""},
        {u"   ", u"\"   \"", u"\"   \""},
        {u"Firma \"Lak\"", u"\"Firma \"\"Lak\"\"\"", u"\"Firma \"\"Lak\"\"\""},
        {u"-\"x\"", u"\"'-\"\"x\"\"\"", u"\"'-\"\"x\"\"\""},
    };
    for (const CellCase& c : cases) {
        const QString text = textOf(c.text);
        EXPECT_EQ(escapeCsvCell(text), textOf(c.purchaseCell)) << text.toStdString();
        EXPECT_EQ(csvTextCell(text), textOf(c.registerCell)) << text.toStdString();
        EXPECT_EQ(escapeCsvValue(json::value(text)), textOf(c.registerCell)) << text.toStdString();
    }
}

TEST(TestCsvCells, NumbersOfTheSalesRegisterStayNumbers)
{
    const std::pair<Json, const char*> cases[] = {
        {Json(-100.0), "\"-100.0\""}, {Json(100.0), "\"100.0\""},   {Json(12.3), "\"12.3\""},
        {Json(-45.67), "\"-45.67\""}, {Json(4.2153), "\"4.2153\""}, {Json(-7), "\"-7\""},
        {Json(nullptr), "\"\""},      {Json("-7"), "\"'-7\""},      {Json(true), "\"true\""},
    };
    for (const auto& [value, cell] : cases)
        EXPECT_EQ(escapeCsvValue(value), QString::fromLatin1(cell)) << value.dump();
}

TEST(TestCsvCells, RowsEndWithCrLf)
{
    QString text(csvByteOrderMark);
    appendCsvRow(text, {escapeCsvCell(QStringLiteral("a")), escapeCsvCell(QStringLiteral("b;c"))});
    appendCsvRow(text, {escapeCsvCell(QString())});
    EXPECT_EQ(text.toUtf8(), QByteArray("\xEF\xBB\xBF\"a\";\"b;c\"\r\n\"\"\r\n"));
}

} // namespace test_csv_cells
