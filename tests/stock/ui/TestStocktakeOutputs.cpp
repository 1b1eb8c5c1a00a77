/*
 * Checks what a stocktake document turns into: CSV text, a PDF and the base of its file names.
 * Documents start from one fixed JSON draft and gain lines or an approval through copyWith, which
 * hands back a changed document each time. The CSV is split back into rows and the PDF loaded
 * again for its text and page size, so the checks read the output as a recipient would. None of it
 * needs a store or a window.
 */
#include "base/Clock.h"
#include "stock/StocktakeCsv.h"
#include "stock/StocktakeDocument.h"
#include "stock/pdf/StocktakePdf.h"
#include "support/PaintStockFixture.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QPdfDocument>

#include <gtest/gtest.h>

namespace tinctoria {
namespace {

// Id, day and capture time are fixed, so rows and file names can be compared literally. There is
// no finalizedAt, which makes it a draft, and the lines are empty.
StocktakeDocument emptyDraft()
{
    return StocktakeDocument::fromJson(json::parse(QByteArrayLiteral(
        R"({"schema":1,"id":"0123456789abcdef0123456789abcdef","companyId":"c","companyName":"Lakiernia Orzeł",)"
        R"("taxId":"5260250995","address":"ul. Polna 1","preparedBy":"Anna","day":"2026-12-18",)"
        R"("capturedAt":"2026-12-18T09:00:00.000Z","revision":1,"priceBasis":"Netto","physicalConfirmed":true,)"
        R"("lines":[]})")));
}

// Repeats the sample paints until count lines exist. The index added to each id keeps ids distinct
// when a paint comes round again, and the counted amount grows by 1 g per line, starting at 1000
// g.
StocktakeDocument withLines(const StocktakeDocument& document, int count)
{
    QList<StocktakeLine> lines;
    const QList<Powder> paints = test::samplePaints();
    for (int i = 0; i < count; ++i) {
        Powder paint = paints[i % paints.size()];
        paint.id += QString::number(i);
        lines << StocktakeLine::fromPowder(paint, test::samplePaintSuppliers())
                     .copyWith(Json{{"countedGrams", 1000 + i}, {"priceConfirmed", true}});
    }
    return document.copyWith({}, lines);
}

// Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. The split
// relies on no field containing a line break.
QStringList csvRows(const QString& csv)
{
    EXPECT_TRUE(csv.startsWith(QChar(0xFEFF)));
    EXPECT_TRUE(csv.endsWith(QStringLiteral("\r\n")));
    // Skips the byte order mark. The closing line break leaves an empty piece at the end of the
    // split, which is removed so that the size is the number of rows.
    QStringList rows = csv.mid(1).split(QStringLiteral("\r\n"));
    rows.removeLast();
    return rows;
}

struct PdfText {
    QSizeF pageSize;
    int pages = 0;
    QString text;
};

PdfText readPdf(const QByteArray& bytes)
{
    // QPdfDocument reads from the device without owning it. The buffer is declared first so that
    // it is destroyed after the document.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument pdf;
    pdf.load(&buffer);
    PdfText result;
    result.pages = pdf.pageCount();
    if (result.pages > 0)
        result.pageSize = pdf.pagePointSize(0);
    // The size comes from the first page, the text from all of them. The line feed keeps the last
    // word of one page from joining the first of the next.
    for (int page = 0; page < result.pages; ++page)
        result.text += pdf.getAllText(page).text() + QLatin1Char('\n');
    return result;
}

TEST(TestStocktakeOutputs, CsvOfAnEmptyDocumentHasHeadAndClosingRows)
{
    const QStringList rows = csvRows(buildStocktakeCsv(emptyDraft()));
    // Six rows of head, the last of them the column titles, then three closing rows. Each
    // stocktake line goes in between, so n lines give 9 + n rows. Fourteen separators mean fifteen
    // columns.
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[0], QStringLiteral("\"Remanent magazynu farb\";\"Szkic\""));
    EXPECT_EQ(rows[1], QStringLiteral("\"Firma\";\"Lakiernia Orzeł\";\"NIP\";\"5260250995\""));
    EXPECT_EQ(rows[4], QStringLiteral("\"Stan programu pobrano\";\"2026-12-18T09:00:00.000Z\";\"Identyfikator\";"
                                      "\"0123456789abcdef0123456789abcdef\""));
    EXPECT_TRUE(rows[5].startsWith(QStringLiteral("\"Lp.\";\"Nazwa\";\"RAL\"")));
    EXPECT_EQ(rows[5].count(QLatin1Char(';')), 14);
    EXPECT_EQ(rows[6], QStringLiteral("\"Łączna wartość własnych farb PLN\";\"0,00\""));
    EXPECT_EQ(rows[7], QStringLiteral("\"Spis zakończono na pozycji\";\"0\""));
    EXPECT_TRUE(rows[8].startsWith(QStringLiteral("\"Zakres\";\"Wyłącznie magazyn farb.")));
}

// Text that a spreadsheet could take for a formula gets a leading apostrophe, even when a blank
// comes before the sign as in the note. The difference of 0,750 - 2,000 = -1,250 starts with a
// minus too, but stays a plain number. Quotes inside a field are doubled.
TEST(TestStocktakeOutputs, CsvGuardsFormulasButNotNegativeNumbers)
{
    const StocktakeLine formula =
        StocktakeLine::added(QStringLiteral("=HYPERLINK(\"x\")"))
            .copyWith(
                Json{{"bookGrams", 2000}, {"countedGrams", 750}, {"priceCents", 4550}, {"notes", " -uszkodzona"}});
    const StocktakeLine foreign =
        StocktakeLine::added(QStringLiteral("Farba \"Extra\"")).copyWith(Json{{"foreign", true}, {"owner", "@klient"}});
    const QStringList rows = csvRows(buildStocktakeCsv(emptyDraft().copyWith({}, QList{formula, foreign})));
    ASSERT_EQ(rows.size(), 11);
    // The value is 750 g at 45,50 per kg: 3412.5 cents, rounded up to 34,13.
    EXPECT_EQ(rows[6], QStringLiteral("\"1\";\"'=HYPERLINK(\"\"x\"\")\";\"\";\"\";\"Dodana podczas spisu\";\"\";"
                                      "\"kg\";\"2,000\";\"0,750\";\"-1,250\";\"0,00\";\"45,50\";\"34,13\";\"Własna\";"
                                      "\"' -uszkodzona\""));
    // Without a count, the counted amount, difference and value stay empty instead of showing
    // zero, while the missing book amount prints as 0,000. The owner needs no apostrophe because
    // "Obca: " comes before it.
    EXPECT_EQ(rows[7], QStringLiteral("\"2\";\"Farba \"\"Extra\"\"\";\"\";\"\";\"Dodana podczas spisu\";\"\";\"kg\";"
                                      "\"0,000\";\"\";\"\";\"0,00\";\"\";\"\";\"Obca: @klient\";\"\""));
    EXPECT_EQ(rows[8], QStringLiteral("\"Łączna wartość własnych farb PLN\";\"34,13\""));
    EXPECT_EQ(rows[9], QStringLiteral("\"Spis zakończono na pozycji\";\"2\""));
}

TEST(TestStocktakeOutputs, PdfIsA4LandscapeWithTheStateOfTheDocument)
{
    const StocktakeDocument draft = withLines(emptyDraft(), 3);
    const PdfText final = readPdf(buildStocktakePdf(draft, false));
    // A4 on its side in points; half a point of tolerance allows for rounding in the page size.
    EXPECT_NEAR(final.pageSize.width(), 841.89, 0.5);
    EXPECT_NEAR(final.pageSize.height(), 595.28, 0.5);
    EXPECT_TRUE(final.text.contains(QStringLiteral("SZKIC - DO UZUPEŁNIENIA")));
    EXPECT_TRUE(final.text.contains(QStringLiteral("Remanent magazynu farb")));
    EXPECT_TRUE(final.text.contains(QStringLiteral("Na dzień: 18.12.2026")));
    EXPECT_TRUE(final.text.contains(QStringLiteral("SZKIC: kwota obejmuje tylko uzupełnione pozycje.")));
    EXPECT_TRUE(final.text.contains(QStringLiteral("Spis zakończono na pozycji 3.")));
    EXPECT_TRUE(final.text.contains(QStringLiteral("Strona 1 z 1")));

    // The second argument asks for the counting sheet, which has its own title and leaves out the
    // total and the draft remark about it.
    const PdfText sheet = readPdf(buildStocktakePdf(draft, true));
    EXPECT_TRUE(sheet.text.contains(QStringLiteral("ARKUSZ DO SPISU")));
    EXPECT_TRUE(sheet.text.contains(QStringLiteral("Arkusz spisu z natury farb")));
    EXPECT_FALSE(sheet.text.contains(QStringLiteral("Łączna wartość własnych farb")));
    EXPECT_FALSE(sheet.text.contains(QStringLiteral("SZKIC:")));

    // The clock is fixed to the instant of approval while the approved copy is made, then released
    // so that the fixed time does not carry over into later tests.
    Clock::setFixed(Instant::parseIso(QStringLiteral("2026-12-18T12:00:00.000Z")));
    const StocktakeDocument approved = draft.copyWith(Json{{"finalizedAt", "2026-12-18T12:00:00.000Z"}});
    Clock::setFixed(std::nullopt);
    const PdfText closed = readPdf(buildStocktakePdf(approved, false));
    EXPECT_TRUE(closed.text.contains(QStringLiteral("SPIS ZATWIERDZONY")));
    EXPECT_FALSE(closed.text.contains(QStringLiteral("SZKIC")));

    const PdfText empty = readPdf(buildStocktakePdf(emptyDraft(), false));
    EXPECT_TRUE(empty.text.contains(QStringLiteral("Brak pozycji. Remanent zerowy magazynu farb.")));
    EXPECT_TRUE(empty.text.contains(QStringLiteral("Spis zakończono na pozycji 0.")));
}

TEST(TestStocktakeOutputs, PdfBreaksLongTablesAcrossNumberedPages)
{
    const PdfText pdf = readPdf(buildStocktakePdf(withLines(emptyDraft(), 120), false));
    // The checks below need a table that runs over several pages. Both the first and the last page
    // must know the total count.
    ASSERT_GT(pdf.pages, 3);
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Strona 1 z %1").arg(pdf.pages)));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Strona %1 z %1").arg(pdf.pages)));
    // The header repeats on every page the table reaches; the closing text may start a page of its own.
    const qsizetype headers = pdf.text.count(QStringLiteral("Farba / RAL / rodzaj / dostawca"));
    EXPECT_GE(headers, pdf.pages - 1);
    EXPECT_LE(headers, pdf.pages);
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Spis zakończono na pozycji 120.")));
}

// The name takes the day and the first eight characters of the id; the flag adds the suffix of the
// counting sheet.
TEST(TestStocktakeOutputs, NamesFilesByDayAndId)
{
    EXPECT_EQ(stocktakeFileBase(emptyDraft()), QStringLiteral("Tinctoria-Remanent-2026-12-18-01234567"));
    EXPECT_EQ(stocktakeFileBase(emptyDraft(), true), QStringLiteral("Tinctoria-Remanent-2026-12-18-01234567-arkusz"));
}

} // namespace
} // namespace tinctoria
