/*
 * Checks how readPowderImportFile turns the bytes of a picked file into a workbook of text cells,
 * or throws with a message for the user. The file's extension selects the reader. Delimited text
 * is decoded first and then split, by a separator that was chosen, named in a "sep=" line or
 * worked out from the text.
 */
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"
#include "support/XlsxFixture.h"

#include "stock/PowderImportFile.h"

#include <QStringEncoder>

namespace tinctoria::test {
namespace {

// Reduces the first sheet to its texts, so that tables can be compared directly; calling first()
// needs a workbook with at least one sheet.
QList<QStringList> cellsOf(const SpreadsheetWorkbook& workbook)
{
    QList<QStringList> rows;
    for (const QList<SpreadsheetCell>& row : workbook.sheets.first().rows) {
        QStringList texts;
        for (const SpreadsheetCell& cell : row)
            texts.append(cell.text);
        rows.append(texts);
    }
    return rows;
}

// WriteBom puts the byte-order mark in front, which tells the two UTF-16 byte orders apart.
QByteArray utf16(const QString& text, QStringEncoder::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

TEST(TestPowderImportFile, DecodesAndSplitsDelimitedText)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        ImportSeparatorChoice separator;
        QList<QStringList> rows;
    };
    // With std::nullopt the reader finds the separator itself: two tabs outnumber one comma, so
    // "c,d" stays whole. A "sep=" line never becomes a row, and a separator chosen by the caller
    // outranks it.
    const QList<Case> cases{
        {"a sep= line chooses the comma",
         "sep=,\r\nNazwa,RAL\nA;1,7016\n",
         std::nullopt,
         {{"Nazwa", "RAL"}, {"A;1", "7016"}}},
        {"a sep= line is dropped under a chosen separator", "sep=,\nNazwa;RAL\n", QChar(u';'), {{"Nazwa", "RAL"}}},
        {"quoted characters are not counted", "a;\"b,;c\";d\n", std::nullopt, {{"a", "b,;c", "d"}}},
        {"tabs outnumber commas", "a\tb\tc,d\n", std::nullopt, {{"a", "b", "c,d"}}},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBFNazwa;Żółć\n", std::nullopt, {{"Nazwa", "Żółć"}}},
        {"UTF-16 little-endian",
         utf16(QStringLiteral("Nazwa;Żółć"), QStringEncoder::Utf16LE),
         std::nullopt,
         {{"Nazwa", "Żółć"}}},
        {"UTF-16 big-endian",
         utf16(QStringLiteral("Nazwa,Żółć"), QStringEncoder::Utf16BE),
         std::nullopt,
         {{"Nazwa", "Żółć"}}},
    };
    for (const Case& row : cases) {
        const SpreadsheetWorkbook workbook = readPowderImportFile(QStringLiteral("baza.csv"), row.bytes, row.separator);
        EXPECT_EQ(workbook.sheets.first().name, QStringLiteral("CSV / TSV")) << row.name;
        EXPECT_EQ(cellsOf(workbook), row.rows) << row.name;
    }
    EXPECT_EQ(readPowderImportFile(QStringLiteral("baza.csv"), "sep=;\nx\ny\n", {}).sheets.first().rowNumbers,
              (QList<int>{1, 2}));
}

TEST(TestPowderImportFile, ReadsByExtensionAndRefusesWhatItCannotRead)
{
    const QByteArray workbook = simpleWorkbook({{"Nazwa", "RAL"}, {"Grafit", "7024"}});
    EXPECT_EQ(cellsOf(readPowderImportFile(QStringLiteral("baza.XLSX"), workbook, {})),
              (QList<QStringList>{{"Nazwa", "RAL"}, {"Grafit", "7024"}}));
    // The first row holds a readable workbook and is still refused for its ".xls" name. The UTF-16
    // row has three bytes after its mark, which leaves half a character; the lone byte B3 is not
    // valid UTF-8; and the last file is one byte over the limit.
    const QList<std::tuple<QString, QByteArray, QString>> refused{
        {QStringLiteral("baza.xls"), workbook,
         QStringLiteral("Wybierz XLSX, CSV lub TSV. Starszy XLS zapisz w Excelu jako XLSX.")},
        {QStringLiteral("baza.csv"), QByteArray("\xFF\xFE\x41\x00\x42"), QStringLiteral("Nieprawidłowy plik UTF-16.")},
        {QStringLiteral("baza.csv"), QByteArray("Nazwa;RAL\nZ\xB3oty;1023\n"),
         QStringLiteral("Zapisz CSV w kodowaniu UTF-8 lub Unicode UTF-16 i wybierz ponownie.")},
        {QStringLiteral("baza.csv"), QByteArray("sep=,x"), QStringLiteral("Brak danych w CSV.")},
        {QStringLiteral("baza.tsv"), QByteArray(10 * 1024 * 1024 + 1, 'a'),
         QStringLiteral("Plik przekracza 10 MB. Podziel bazę na mniejsze pliki.")},
    };
    for (const auto& [name, bytes, message] : refused)
        EXPECT_EQ(thrownMessage([&] { readPowderImportFile(name, bytes, {}); }), message) << name.toStdString();
}

} // namespace
} // namespace tinctoria::test
