/*
 * Checks how readXlsxWorkbook turns the bytes of an XLSX file into sheets of text cells, and the
 * message it throws for a file it refuses. The tests write worksheet XML by hand, pack it into an
 * archive in memory and read it back. Most use a workbook with a regular structure; those about
 * sheet links spell out the workbook and its relationships themselves. The limits are tried twice,
 * at the highest accepted value and just past it.
 */
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"
#include "support/XlsxFixture.h"

#include "documents/XlsxWorkbook.h"

namespace tinctoria::test {
namespace {

// Packs the given row XML as a workbook with the single sheet "Farby". Shared strings are needed
// only by cells of type "s", which hold an index into them.
QByteArray oneSheet(const QByteArray& rows, const QByteArray& sharedStrings = {})
{
    return zipParts(workbookParts({{QStringLiteral("Farby"), worksheetXml(rows)}}, sharedStrings));
}

TEST(TestXlsxWorkbook, ReadsCellsOfEveryKind)
{
    // The second string is split into two formatted runs, which have to be joined as "Czarny mat".
    const QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                               "<si><t>Nazwa</t></si><si><r><t>Czarny </t></r><r><t>mat</t></r></si></sst>";
    // B2 has a formula and a stored result, and it is the stored 51 that is read. D2 carries its
    // text in the cell itself, with blanks to be trimmed. Row 3 is empty, row 4 is absent, and row
    // 5 starts at column C.
    const QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>25.5</v></c></row>"
                            "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\"><f>B1*2</f><v>51</v></c>"
                            "<c r=\"C2\" t=\"e\"><v>#DIV/0!</v></c><c r=\"D2\" t=\"inlineStr\"><is><t> RAL 9005 "
                            "</t></is></c></row>"
                            "<row r=\"3\"/>"
                            "<row r=\"5\"><c r=\"C5\"><v>x</v></c></row>";
    const SpreadsheetWorkbook book = readXlsxWorkbook(QStringLiteral("baza.xlsx"), oneSheet(rows, strings));
    ASSERT_EQ(book.sheets.size(), 1);
    const SpreadsheetSheet& sheet = book.sheets.first();
    EXPECT_EQ(book.fileName, QStringLiteral("baza.xlsx"));
    EXPECT_EQ(sheet.name, QStringLiteral("Farby"));
    // Empty rows are dropped, so the numbers of the kept rows are held separately; otherwise the
    // third row could not be traced back to row 5 of the sheet.
    EXPECT_EQ(sheet.rowNumbers, (QList<int>{1, 2, 5}));
    // The flag is true for a cell with a formula and for one with an error value. C5 is preceded
    // by two empty cells, so a cell's index in its row is still its column.
    const QList<QList<SpreadsheetCell>> expected{
        {{QStringLiteral("Nazwa"), false}, {QStringLiteral("25.5"), false}},
        {{QStringLiteral("Czarny mat"), false},
         {QStringLiteral("51"), true},
         {QStringLiteral("#DIV/0!"), true},
         {QStringLiteral("RAL 9005"), false}},
        {{QString(), false}, {QString(), false}, {QStringLiteral("x"), false}},
    };
    EXPECT_EQ(sheet.rows, expected);
}

TEST(TestXlsxWorkbook, ResolvesEverySpellingOfASheetTarget)
{
    // The same part given from the root of the archive, relative to the xl folder, and relative
    // but with the folder repeated.
    for (const char* target : {"/xl/worksheets/sheet1.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"}) {
        const QByteArray workbook =
            "<workbook xmlns:r=\"r\"><sheets><sheet r:id=\"rId1\"/><sheet name=\"Pusty\" r:id=\"rId2\"/></sheets>"
            "</workbook>";
        const QByteArray rels = QByteArray("<Relationships><Relationship Id=\"rId1\" Target=\"") + target
                                + "\"/><Relationship Id=\"rId2\" Target=\"worksheets/sheet2.xml\"/></Relationships>";
        // Packed part by part because the test needs its own relationship targets and a sheet
        // without a name.
        const QByteArray bytes =
            zipParts({{QStringLiteral("xl/workbook.xml"), workbook},
                      {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                      {QStringLiteral("xl/worksheets/sheet1.xml"), worksheetXml(inlineRowXml(1, {"a"}))},
                      {QStringLiteral("xl/worksheets/sheet2.xml"), worksheetXml({})}});
        const SpreadsheetWorkbook book = readXlsxWorkbook(QStringLiteral("baza.xlsx"), bytes);
        // The empty sheet is left out; a sheet without a name is "Arkusz".
        ASSERT_EQ(book.sheets.size(), 1) << target;
        EXPECT_EQ(book.sheets.first().name, QStringLiteral("Arkusz")) << target;
        EXPECT_EQ(book.sheets.first().rows.first().first().text, QStringLiteral("a")) << target;
    }
}

// Row numbers start at 1, as in the sheet itself.
QByteArray rowsOf(int count)
{
    QByteArray rows;
    for (int i = 1; i <= count; ++i)
        rows += inlineRowXml(i, {"x"});
    return rows;
}

QByteArray sheetsOf(int count)
{
    QList<std::pair<QString, QByteArray>> sheets;
    for (int i = 0; i < count; ++i)
        sheets.append({QStringLiteral("S%1").arg(i), worksheetXml(inlineRowXml(1, {"x"}))});
    return zipParts(workbookParts(sheets));
}

// The target does exist in the archive, so the refusal can come only from TargetMode, not from a
// missing part.
QByteArray externalSheet()
{
    return zipParts({{QStringLiteral("xl/workbook.xml"), "<workbook><sheet r:id=\"rId1\"/></workbook>"},
                     {QStringLiteral("xl/_rels/workbook.xml.rels"),
                      "<Relationships><Relationship Id=\"rId1\" TargetMode=\"External\" "
                      "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                     {QStringLiteral("xl/worksheets/sheet1.xml"), worksheetXml(inlineRowXml(1, {"x"}))}});
}

// Counted from the xl folder, this target leads out of it to the root of the archive.
QByteArray climbingSheet()
{
    return zipParts({{QStringLiteral("xl/workbook.xml"), "<workbook><sheet r:id=\"rId1\"/></workbook>"},
                     {QStringLiteral("xl/_rels/workbook.xml.rels"),
                      "<Relationships><Relationship Id=\"rId1\" Target=\"../secret.xml\"/></Relationships>"}});
}

TEST(TestXlsxWorkbook, RefusesWhatItCannotReadSafely)
{
    const QByteArray oneString = "<sst><si><t>a</t></si></sst>";
    const QString tooLarge = QStringLiteral("Arkusz jest zbyt duży po rozpakowaniu (limit 64 MB).");
    struct Refusal {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // Several cases lie one step past what is allowed: index 1 in a list of one string, and column
    // CW, which is 3 × 26 + 23 = 101. The declaration is refused even inside a comment, where an
    // XML parser would ignore it. The 65 MB of blanks pack into a small archive, so it is the
    // unpacked size that has to be limited.
    const QList<Refusal> cases{
        {"shared index past the list", oneSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>", oneString),
         QStringLiteral("Nieprawidłowy tekst współdzielony XLSX.")},
        {"shared index not a number", oneSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>x</v></c></row>", oneString),
         QStringLiteral("Nieprawidłowy tekst współdzielony XLSX.")},
        {"lower-case reference", oneSheet("<row r=\"1\"><c r=\"a1\"><v>1</v></c></row>"),
         QStringLiteral("Nieprawidłowy adres komórki XLSX.")},
        {"column CW", oneSheet("<row r=\"1\"><c r=\"CW1\"><v>1</v></c></row>"),
         QStringLiteral("Maksymalnie 100 kolumn. Usuń dalekie, nieużywane kolumny.")},
        {"a declaration inside a comment", oneSheet("<!-- <!DOCTYPE x> --><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"),
         QStringLiteral("Niedozwolone deklaracje XML.")},
        {"an external sheet", externalSheet(), QStringLiteral("Nieprawidłowe powiązanie arkusza.")},
        {"a target outside the folder", climbingSheet(), QStringLiteral("Nieprawidłowe powiązanie arkusza.")},
        {"31 sheets", sheetsOf(31), QStringLiteral("Maksymalnie 30 arkuszy.")},
        {"1002 rows", oneSheet(rowsOf(1002)), QStringLiteral("Maksymalnie 1000 farb na arkusz.")},
        {"a cell of 4001 characters", oneSheet(inlineRowXml(1, {QString(4001, QLatin1Char('a'))})),
         QStringLiteral("Pojedyncza komórka przekracza 4000 znaków.")},
        {"no rows", oneSheet({}), QStringLiteral("Brak danych w skoroszycie.")},
        {"a sheet inflating past 64 MB", oneSheet(inlineRowXml(1, {"x"}) + QByteArray(65 * 1024 * 1024, ' ')),
         tooLarge},
        {"not an archive", QByteArray("Nazwa;RAL\n"),
         QStringLiteral("Plik XLSX jest uszkodzony. Zapisz go ponownie w Excelu i wybierz jeszcze raz.")},
    };
    for (const Refusal& refusal : cases) {
        // Stops if the fixture gave no bytes, because a refusal of empty input would say nothing
        // about the case.
        ASSERT_FALSE(refusal.bytes.isEmpty()) << refusal.name;
        EXPECT_EQ(thrownMessage([&] { readXlsxWorkbook(QStringLiteral("baza.xlsx"), refusal.bytes); }), refusal.message)
            << refusal.name;
    }
}

TEST(TestXlsxWorkbook, AcceptsTheLimitsThemselves)
{
    EXPECT_EQ(readXlsxWorkbook(QStringLiteral("a.xlsx"), sheetsOf(30)).sheets.size(), 30);
    // 1001 rows pass, one more than the number of paints in the message for 1002.
    EXPECT_EQ(readXlsxWorkbook(QStringLiteral("a.xlsx"), oneSheet(rowsOf(1001))).sheets.first().rows.size(), 1001);
    const SpreadsheetWorkbook wide =
        readXlsxWorkbook(QStringLiteral("a.xlsx"), oneSheet("<row r=\"1\"><c r=\"CV1\"><v>1</v></c></row>"));
    // CV is 3 × 26 + 22 = 100. The one cell written there brings 99 empty ones before it, so the
    // row is exactly as wide as allowed.
    EXPECT_EQ(wide.sheets.first().rows.first().size(), 100);
}

} // namespace
} // namespace tinctoria::test
