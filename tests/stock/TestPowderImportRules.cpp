/*
 * Delimited text goes through header detection, cell checks and duplicate search until it becomes
 * import rows, and the rows are then counted or written out as a result file. The two helpers
 * carry most tests: one turns text into a sheet, the other picks a mapping when none is given and
 * runs the parser with a fixed scope. A bad cell is expected as a problem text on its row, while
 * an unusable mapping throws. The ids are derived from text, so expected values can be recomputed.
 */
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "documents/DelimitedText.h"
#include "stock/PowderImportRules.h"

#include <QRegularExpression>

namespace tinctoria::test {
namespace {

// Generated ids depend on this text, so a test can rebuild an expected id by appending the same
// suffix to it.
const QString scope = QStringLiteral("http://127.0.0.1:54321|c0ffee00-0000-4000-8000-000000000001");

// Splits on semicolons, which leaves decimal commas inside cells alone. Records are numbered from
// 1 with the header included, so the first data row is number 2.
SpreadsheetSheet sheetOf(const QString& text)
{
    SpreadsheetSheet sheet;
    int number = 0;
    for (const QStringList& record : parseDelimitedText(text, QLatin1Char(';'))) {
        sheet.rows.append(textRowToCells(record));
        sheet.rowNumbers.append(++number);
    }
    return sheet;
}

const QString header =
    QStringLiteral("Nazwa;RAL;Wykończenie;Stan (kg);Cena zakupu (zł/kg);Minimum (kg);Rodzaj;Dostawca\n");

// Takes the input by value, so filling in the mapping and scope does not leak into the caller's
// copy, which some tests use again. The text needs at least a header line, because first() must
// not be called on an empty list.
QList<PowderImportRow> parse(const QString& text, PowderImportInput input = {})
{
    const SpreadsheetSheet sheet = sheetOf(text);
    if (input.mapping.isEmpty())
        input.mapping = detectImportColumns(sheet.rows.first());
    input.scope = scope;
    return parsePowderImportRows(sheet, 0, input);
}

TEST(TestPowderImportRules, DetectsColumnsByTheirNormalisedHeaders)
{
    const ImportColumnMapping full = detectImportColumns(sheetOf(header).rows.first());
    EXPECT_EQ(full.size(), 8);
    // The header text lists its columns in the order of importFields. The fallback of -1 matters:
    // a missing field would otherwise read as 0 and pass for the first column.
    for (int column = 0; column < 8; ++column)
        EXPECT_EQ(full.value(importFields[column], -1), column);

    // Padding, repeated spaces, case and column order must not matter. "Stan minimalny" has to
    // become the minimum although it shares its first word with the quantity header, and a field
    // without a column gets no entry.
    const ImportColumnMapping mapping =
        detectImportColumns(sheetOf(QStringLiteral("Stan minimalny;  Ilość   (kg) ;NAZWA;Inne")).rows.first());
    EXPECT_EQ(mapping.value(ImportField::quantity, -1), 1);
    EXPECT_EQ(mapping.value(ImportField::minimum, -1), 0);
    EXPECT_EQ(mapping.value(ImportField::name, -1), 2);
    EXPECT_FALSE(mapping.contains(ImportField::price));
}

TEST(TestPowderImportRules, NormalisesCaseDiacriticsAndSpaces)
{
    // The no-break space and the tab count as spaces, and runs of them shrink to one. Ł has no
    // Unicode decomposition, so stripping accents alone would not turn it into l.
    EXPECT_EQ(normalizeImportText(QStringLiteral("  ŻÓŁTA\u00a0 Farba\tŚwiecąca ")),
              QStringLiteral("zolta farba swiecaca"));
    Powder primer;
    primer.name = QStringLiteral("A \"b\"\\");
    primer.isPrimer = true;
    // The key is a JSON array of normalised parts, with fields left blank kept as empty strings.
    // Escaping the quote and the backslash keeps a name from running into the next part.
    EXPECT_EQ(primer.importKey(QStringLiteral("Dost")),
              QStringLiteral("[\"a \\\"b\\\"\\\\\",\"\",\"\",\"podklad\",\"dost\"]"));
}

// The expected values hold for refused rows too, since a row with problems still carries what
// could be read. The minimum has no expected value here; only its problems would show.
struct CellCase {
    const char* name;
    QString row; // Nazwa;RAL;Stan;Cena;Minimum
    QString ral;
    double quantity;
    double price;
    QStringList problems;
};

TEST(TestPowderImportRules, ChecksEveryCellWithItsMessage)
{
    const QString nonNumber = QStringLiteral(": wpisz nieujemną liczbę, bez jednostek i symbolu waluty.");
    // A cell that is no number reads as 0, while too many decimals keep the value: 31,505 stays
    // 31.505 with a problem. A price may have two decimals, a quantity three, so 25,125 passes. A
    // colour that is not just the code gets the prefix anyway, hence "RAL RAL 9005 mat". A formula
    // is reported twice, as a formula and as a non-number, after the missing name.
    const QList<CellCase> cases{
        {"plain", QStringLiteral("Czarny;ral9005;25;31,50;5"), QStringLiteral("RAL 9005"), 25, 31.5, {}},
        {"RAL with a word",
         QStringLiteral("Czarny;RAL 9005 mat;25;31;"),
         QStringLiteral("RAL RAL 9005 mat"),
         25,
         31,
         {QStringLiteral("RAL: podaj 4 cyfry lub RAL 9005; inne oznaczenie wpisz w nazwie.")}},
        {"three decimals of a price",
         QStringLiteral("Czarny;7016;25;31,505;"),
         QStringLiteral("RAL 7016"),
         25,
         31.505,
         {QStringLiteral("Cena zakupu (zł/kg): maksymalnie 2 miejsca po przecinku.")}},
        {"three decimals of a quantity",
         QStringLiteral("Czarny;7016;25,125;31;"),
         QStringLiteral("RAL 7016"),
         25.125,
         31,
         {}},
        {"spaces in thousands",
         QStringLiteral("Czarny;7016;1 250,5;1\u202f000;"),
         QStringLiteral("RAL 7016"),
         1250.5,
         1000,
         {}},
        {"a unit",
         QStringLiteral("Czarny;7016;25 kg;31;"),
         QStringLiteral("RAL 7016"),
         0,
         31,
         {QStringLiteral("Stan (kg)") + nonNumber}},
        {"a sign",
         QStringLiteral("Czarny;7016;-2;31;"),
         QStringLiteral("RAL 7016"),
         0,
         31,
         {QStringLiteral("Stan (kg)") + nonNumber}},
        {"empty quantity",
         QStringLiteral("Czarny;7016;;31;"),
         QStringLiteral("RAL 7016"),
         0,
         31,
         {QStringLiteral("Stan (kg): brak wartości.")}},
        {"a formula and no name",
         QStringLiteral(";7016;=A1;31;"),
         QStringLiteral("RAL 7016"),
         0,
         31,
         {QStringLiteral("Nazwa jest wymagana (maks. 200 znaków)."),
          QStringLiteral("Stan (kg): zastąp formułę jej wartością."), QStringLiteral("Stan (kg)") + nonNumber}},
    };
    // These rows leave out the finish column and their header is only "h", so nothing could be
    // detected and the mapping is given by hand.
    PowderImportInput input;
    input.mapping = {{ImportField::name, 0},
                     {ImportField::ral, 1},
                     {ImportField::quantity, 2},
                     {ImportField::price, 3},
                     {ImportField::minimum, 4}};
    for (const CellCase& row : cases) {
        const QList<PowderImportRow> rows = parse(QStringLiteral("h\n") + row.row, input);
        // Stops the test here, because first() below needs a row.
        ASSERT_EQ(rows.size(), 1) << row.name;
        EXPECT_EQ(rows.first().powder.ralColor, row.ral) << row.name;
        EXPECT_DOUBLE_EQ(rows.first().powder.quantityKg, row.quantity) << row.name;
        EXPECT_DOUBLE_EQ(rows.first().powder.unitCost, row.price) << row.name;
        EXPECT_EQ(rows.first().problems, row.problems) << row.name;
    }
}

TEST(TestPowderImportRules, ReadsKindsAndSuppliers)
{
    PowderImportInput input;
    // The supplier is found by normalised name: "proszki slask" in the file matches this one and
    // yields s1.
    input.suppliers = {PaintSupplier{.id = QStringLiteral("s1"), .name = QStringLiteral("Proszki Śląsk")}};
    const QList<PowderImportRow> rows = parse(header
                                                  + QStringLiteral("A;;;1;1;;Podkładowa;proszki slask\n"
                                                                   "B;;;1;1;;Farba nawierzchniowa;\n"
                                                                   "C;;;1;1;;Coś;Nowy Dostawca\n"),
                                              input);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.at(0).powder.isPrimer);
    EXPECT_EQ(rows.at(0).powder.supplierId, QStringLiteral("s1"));
    EXPECT_FALSE(rows.at(1).powder.isPrimer);
    // An empty supplier cell gives no id at all, not an empty one, and is no problem.
    EXPECT_EQ(rows.at(1).powder.supplierId, std::nullopt);
    // One row gathers all its problems, the kind before the supplier.
    EXPECT_EQ(rows.at(2).problems,
              (QStringList{QStringLiteral("Rodzaj: wpisz Podkład albo Nawierzchniowa."),
                           QStringLiteral("Nieznany dostawca: Nowy Dostawca. Włącz tworzenie dostawców albo popraw "
                                          "nazwę.")}));

    // With this option an unknown supplier is no longer a problem. Its id comes from the scope and
    // the normalised name, so "Nowy  dostawca" with two spaces gives the id of "nowy dostawca" on
    // every import.
    input.options.createMissingSuppliers = true;
    const QList<PowderImportRow> created = parse(header + QStringLiteral("C;;;1;1;;;Nowy  dostawca\n"), input);
    EXPECT_TRUE(created.first().problems.isEmpty());
    EXPECT_EQ(created.first().powder.supplierId, catalogImportUuid(scope + QStringLiteral("|supplier|nowy dostawca")));
}

TEST(TestPowderImportRules, FindsDuplicatesInTheCatalogueAndTheFile)
{
    PowderImportInput input;
    input.powders = {Powder{.id = QStringLiteral("p1"),
                            .name = QStringLiteral("Czarny Mat"),
                            .ralColor = QStringLiteral("RAL 9005"),
                            .finish = QStringLiteral("Gładka matowa")}};
    // The first row equals the catalogue card after normalising, and its quantity of 99 does not
    // matter to the match. The second has a price with three decimals and so is an error. The last
    // holds only separators and yields no row, which leaves five of six.
    const QList<PowderImportRow> rows = parse(header
                                                  + QStringLiteral("  czarny   mat ;9005;GLADKA MATOWA;99;1;;;\n"
                                                                   "Biały;9010;;1;1,555;;;\n"
                                                                   "Biały;9010;;1;1;;;\n"
                                                                   "Szary;7016;;1;1;;;\n"
                                                                   "szary;RAL7016;;3;2;;;\n"
                                                                   ";;;;;;;\n"),
                                              input);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows.at(0).duplicate);
    // An erroneous row makes no key known: the next one of the same card is still to be saved.
    EXPECT_FALSE(rows.at(1).duplicate);
    EXPECT_FALSE(rows.at(2).duplicate);
    EXPECT_FALSE(rows.at(3).duplicate);
    // "szary;RAL7016" and "Szary;7016" normalise to the same card, so the later row is the
    // duplicate and both get the same id.
    EXPECT_TRUE(rows.at(4).duplicate);
    EXPECT_EQ(rows.at(3).powder.id, rows.at(4).powder.id);
    // The header is row 1, so the fourth data row is row 5 of the sheet.
    EXPECT_EQ(rows.at(3).sourceRow, 5);
    // Of five rows one is an error and two are duplicates. The id passed here takes one of the
    // remaining two out, which leaves one to save.
    const PowderImportCounts counts = countPowderImportRows(rows, {rows.at(2).powder.id});
    EXPECT_EQ(counts.errors, 1);
    EXPECT_EQ(counts.duplicates, 2);
    EXPECT_EQ(counts.toSave, 1);
}

TEST(TestPowderImportRules, RefusesAMappingThatCannotBeImported)
{
    const QString missing = QStringLiteral("Wskaż nazwę, ilość i cenę albo jawnie wybierz zerowe stany / brak wyceny.");
    PowderImportInput input;
    // With only the name mapped, quantity and price must each be waived explicitly. Until then the
    // whole import throws instead of marking rows.
    input.mapping = {{ImportField::name, 0}};
    EXPECT_EQ(thrownMessage([&] { parse(QStringLiteral("Nazwa\nA"), input); }), missing);
    input.options.allowMissingQuantity = true;
    input.options.allowMissingPrice = true;
    const QList<PowderImportRow> rows = parse(QStringLiteral("Nazwa\nA"), input);
    EXPECT_TRUE(rows.first().problems.isEmpty());
    EXPECT_EQ(rows.first().powder.quantityKg, 0.0);
    // Column 0 already serves the name, so giving it to a second field makes the mapping ambiguous
    // and is refused.
    input.mapping.insert(ImportField::ral, 0);
    EXPECT_EQ(thrownMessage([&] { parse(QStringLiteral("Nazwa\nA"), input); }),
              QStringLiteral("Jedna kolumna nie może odpowiadać kilku polom."));
}

TEST(TestPowderImportRules, NameBasedIdsAreVersionFiveUuids)
{
    const QString id = catalogImportUuid(QStringLiteral("x"));
    EXPECT_EQ(id, catalogImportUuid(QStringLiteral("x")));
    // Cards and suppliers already imported on other devices and on the server carry these ids: they never change.
    EXPECT_EQ(id, QStringLiteral("b755f9ad-f4bd-5f2c-8206-af0216a7d493"));
    EXPECT_NE(id, catalogImportUuid(QStringLiteral("y")));
    // The 5 opening the third group is the UUID version, and 8, 9, a or b opening the fourth is
    // the standard variant.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
            .match(id)
            .hasMatch())
        << id.toStdString();
    // Trailing slashes must not change the scope, or the same card would get another id.
    EXPECT_EQ(powderImportScope(QStringLiteral("https://x.example.com//"), QStringLiteral("c")),
              powderImportScope(QStringLiteral("https://x.example.com"), QStringLiteral("c")));
}

TEST(TestPowderImportRules, WritesTheResultFileForSpreadsheets)
{
    QList<PowderImportRow> rows = parse(header + QStringLiteral("-Czarny;9005;;1;1;;;\nBiały;9010;;x;1;;;\n"));
    const QByteArray bytes = buildPowderImportResultCsv(rows, {});
    // The UTF-8 byte order mark tells spreadsheet programs the encoding, so Polish letters
    // survive. The three bytes are skipped before comparing.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    // The apostrophe before "-Czarny" makes a spreadsheet show the name as text instead of reading
    // a formula. The header is unquoted, the cells are quoted, and no line break follows the last
    // row.
    EXPECT_EQ(text, QStringLiteral("Wiersz;Status;Nazwa;Informacja\r\n"
                                   "\"2\";\"Do zapisania\";\"'-Czarny\";\"\"\r\n"
                                   "\"3\";\"Błąd\";\"Biały\";\"Stan (kg): wpisz nieujemną liczbę, bez jednostek i "
                                   "symbolu waluty.\""));
}

} // namespace
} // namespace tinctoria::test
