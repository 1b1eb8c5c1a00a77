// The document layer read back from its PDFs: the exact A4 page, headers and footers that know the page count,
// tables continuing over pages, rows taller than a page, the page break before a block that needs room, the
// packaged faces, and the widths of table columns.

#include "support/PdfReading.h"
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "documents/pdf/DocumentFonts.h"
#include "documents/pdf/PdfDocument.h"
#include "documents/pdf/PdfRowLayout.h"
#include "documents/pdf/PdfTypesetter.h"

#include <QBuffer>
#include <QPdfWriter>

#include <numeric>

namespace tinctoria::test {
namespace {

using namespace tinctoria::pdf;

// The same margin in points on all four sides, applied in documentOf() and used to work out
// bodyHeight, so the two stay in step.
constexpr double margin = 40.0;
const double bodyHeight = a4PagePoints.height() - 2 * margin;

// Header and footer are left unset. A test that needs them assigns them to the returned document
// before writing it.
PdfDocument documentOf(PdfFlow body)
{
    PdfDocument document;
    document.title = QStringLiteral("Próba");
    document.margins = QMarginsF(margin, margin, margin, margin);
    document.body = std::move(body);
    return document;
}

// On which page (from 0) each text first appears; -1 when on none.
QList<int> pagesOf(const ReadPdf& read, const QStringList& texts)
{
    QList<int> pages;
    for (const QString& text : texts) {
        // The -1 doubles as the loop condition: the search ends at the first page holding the
        // text, and a text never found keeps it.
        int found = -1;
        for (int page = 0; page < read.pageCount() && found < 0; ++page) {
            // Whole lines are compared, so "Akapit 1" is not taken as found on a page that only
            // holds "Akapit 10".
            if (read.pageText(page).split(QLatin1Char('\n')).contains(text))
                found = page;
        }
        // One entry is added per text, found or not, so the positions in the result match those in
        // the list passed in.
        pages.append(found);
    }
    return pages;
}

// A line of words in an order of its own: the reader takes a page for vertical writing when its text leaves the same
// columns empty line after line (identical lines share their gaps between words).
QString variedLine(int index)
{
    static const QStringList words{
        QStringLiteral("malowanie"),  QStringLiteral("proszkowe"), QStringLiteral("bramy"),
        QStringLiteral("ogrodzenia"), QStringLiteral("i"),         QStringLiteral("furtki"),
        QStringLiteral("w"),          QStringLiteral("kolorze"),   QStringLiteral("antracytowym"),
        QStringLiteral("z"),          QStringLiteral("połyskiem")};
    QStringList line;
    // Steps of 7 through 11 words never repeat a word within a line, as 7 and 11 share no factor.
    // Index 1 picks words 1, 8, 4, 0, 7, 3 and 10. Lines recur every 11 indexes, so callers that
    // need unique lines add a number.
    for (qsizetype i = 0; i < 7; ++i)
        line.append(words[(i * 7 + index) % words.size()]);
    return line.join(QLatin1Char(' '));
}

// Counts from 1 up to and including count, as the page texts do.
QStringList numbered(const QString& prefix, int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts.append(prefix + QString::number(i));
    return texts;
}

TEST(TestPdfDocument, PagesAreExactlyA4)
{
    PdfFlow body;
    body.text(QStringLiteral("Zażółć gęślą jaźń"), TextStyle{});
    ReadPdf read(writePdfDocument(documentOf(body)));
    ASSERT_TRUE(read.isReady());
    EXPECT_NEAR(read.pageSize(0).width(), 595.28, 0.005);
    EXPECT_NEAR(read.pageSize(0).height(), 841.89, 0.005);
}

TEST(TestPdfDocument, ExactSizeNeedsOneWrittenSizePerPage)
{
    // Both boxes hold the size rounded to whole points. The exact size takes the same number of
    // characters, 595.000000 against 595.275591, so the length of the file does not change, and
    // the byte offsets in a PDF's cross-reference table depend on that.
    const QByteArray twoPages = "/MediaBox [0 0 595.000000 842.000000] /MediaBox [0 0 595.000000 842.000000]";
    EXPECT_EQ(withExactPageSize(twoPages, a4PagePoints, 2, QStringLiteral("x")),
              QByteArray("/MediaBox [0 0 595.275591 841.889764] /MediaBox [0 0 595.275591 841.889764]"));
    // Two boxes are in the bytes but one page is announced, so the call must throw instead of
    // patching a file it does not recognise.
    EXPECT_THROW(withExactPageSize(twoPages, a4PagePoints, 1, QStringLiteral("x")), FormatError);
    // The count fits here but the size does not: no box in the bytes is 99.7 points wide, even
    // after rounding.
    EXPECT_THROW(withExactPageSize(twoPages, QSizeF(99.7, 842), 2, QStringLiteral("x")), FormatError);
}

TEST(TestPdfDocument, HeaderAndFooterOfEveryPageKnowThePageCount)
{
    PdfFlow body;
    // Enough paragraphs to fill at least three pages, so a middle page, which is neither first nor
    // last, is covered too.
    const QStringList paragraphs = numbered(QStringLiteral("Akapit "), 120);
    for (const QString& paragraph : paragraphs)
        body.text(paragraph, TextStyle{});
    PdfDocument document = documentOf(body);
    // The callback receives page numbers counted from 1. This header ignores the total, while the
    // footer below prints it.
    document.header = [](int page, int) {
        PdfFlow header;
        header.text(QStringLiteral("Nagłówek %1").arg(page), TextStyle{9.0, true});
        header.gap(6);
        return header;
    };
    // The total has to be known when the first page's footer is drawn, although it depends on how
    // the whole body breaks into pages.
    document.footer = [](int page, int pages) {
        PdfFlow footer;
        footer.text(QStringLiteral("Strona %1 z %2").arg(page).arg(pages), TextStyle{8.0});
        return footer;
    };
    ReadPdf read(writePdfDocument(document));
    ASSERT_GE(read.pageCount(), 3);
    for (int page = 0; page < read.pageCount(); ++page) {
        const QStringList lines = read.pageText(page).split(QLatin1Char('\n'));
        // The reader counts pages from 0 and the printed numbers start at 1, hence page + 1.
        EXPECT_EQ(lines.first(), QStringLiteral("Nagłówek %1").arg(page + 1));
        EXPECT_EQ(lines.last(), QStringLiteral("Strona %1 z %2").arg(page + 1).arg(read.pageCount()));
    }
    // Every paragraph once, in order, the pages filled before the next one starts.
    const QList<int> pages = pagesOf(read, paragraphs);
    // Together with the next check this also proves that nothing is missing: a lost paragraph
    // gives -1, which cannot stand in a sorted list that begins with 0.
    EXPECT_TRUE(std::is_sorted(pages.cbegin(), pages.cend()));
    EXPECT_EQ(pages.first(), 0);
    EXPECT_EQ(pages.last(), read.pageCount() - 1);
    // The line break after the 7 keeps "Akapit 70" to "Akapit 79" out of the count.
    EXPECT_EQ(read.text().count(QStringLiteral("Akapit 7\n")), 1);
}

TEST(TestPdfDocument, TableContinuesWithItsHeaderRepeated)
{
    Table table;
    table.columns = {Column::content(), Column::flexible()};
    table.header = {textCell(QStringLiteral("Pozycja"), TextStyle{10.0, true}),
                    textCell(QStringLiteral("Opis"), TextStyle{10.0, true})};
    // Each row is two lines high because of the line break in its description. The row number
    // makes both lines unique, which variedLine() alone would not.
    for (int i = 1; i <= 60; ++i)
        table.rows.append({textCell(QStringLiteral("Wiersz %1").arg(i), TextStyle{}),
                           textCell(variedLine(i) + QStringLiteral("\nDruga linia %1").arg(i), TextStyle{})});
    PdfFlow body;
    body.table(table);
    ReadPdf read(writePdfDocument(documentOf(body)));
    ASSERT_GE(read.pageCount(), 2);
    for (int page = 0; page < read.pageCount(); ++page)
        EXPECT_TRUE(read.pageText(page).startsWith(QStringLiteral("Pozycja Opis\n"))) << page;
    // A row that fits on a page is never split: both lines of its description stand with it.
    for (int i = 1; i <= 60; ++i) {
        // The label and the first line of the description read back as a single line, so they are
        // searched for joined by a space. The second line has nothing beside it and stands alone.
        const QList<int> pages = pagesOf(
            read, {QStringLiteral("Wiersz %1 ").arg(i) + variedLine(i), QStringLiteral("Druga linia %1").arg(i)});
        // Checked before the comparison, since two texts that are both missing would give -1 twice
        // and count as equal.
        EXPECT_NE(pages[0], -1) << i;
        EXPECT_EQ(pages[0], pages[1]) << i;
    }
}

TEST(TestPdfDocument, RowTallerThanAPageSplitsBetweenItsLines)
{
    QStringList lines;
    // 110 lines in a single cell are more than a page can hold. The number in front keeps each
    // line unique, as the words repeat after 11 lines.
    for (int i = 1; i <= 110; ++i)
        lines.append(QStringLiteral("Linia %1: ").arg(i, 3, 10, QLatin1Char('0')) + variedLine(i));
    Table table;
    table.columns = {Column::content(), Column::flexible()};
    table.header = {textCell(QStringLiteral("Pozycja"), TextStyle{}), textCell(QStringLiteral("Opis"), TextStyle{})};
    table.rows = {
        {textCell(QStringLiteral("Długi"), TextStyle{}), textCell(lines.join(QLatin1Char('\n')), TextStyle{})}};
    PdfFlow body;
    body.text(QStringLiteral("Przed tabelą"), TextStyle{});
    body.table(table);
    body.text(QStringLiteral("Po tabeli"), TextStyle{});
    ReadPdf read(writePdfDocument(documentOf(body)));
    ASSERT_GE(read.pageCount(), 2);
    // The row starts on the first page, under the text before it; each line stands once, in order, and every page
    // the row goes on to starts with the table's header.
    QList<int> pages;
    // Here every page is searched, not just up to the first hit, because a line drawn both before
    // and after a page break would otherwise go unnoticed.
    for (const QString& line : lines) {
        QList<int> holding;
        for (int page = 0; page < read.pageCount(); ++page) {
            // A fragment is enough in this test: the first line shares its text line with the
            // label "Długi" from the left column.
            if (read.pageText(page).contains(line))
                holding.append(page);
        }
        EXPECT_EQ(holding.size(), 1) << line.toStdString();
        // A line found nowhere is recorded as -1, which keeps the list complete and breaks the
        // order checks below.
        pages.append(holding.value(0, -1));
    }
    EXPECT_EQ(pages.first(), 0);
    EXPECT_EQ(pages.last(), read.pageCount() - 1);
    EXPECT_TRUE(std::is_sorted(pages.cbegin(), pages.cend()));
    EXPECT_TRUE(read.pageText(0).startsWith(QStringLiteral("Przed tabelą\nPozycja Opis\nDługi Linia 001")));
    // On continued pages a line of the description follows the header directly, so the label in
    // the first column is not repeated.
    for (int page = 1; page < read.pageCount(); ++page)
        EXPECT_TRUE(read.pageText(page).startsWith(QStringLiteral("Pozycja Opis\nLinia "))) << page;
    EXPECT_TRUE(read.pageText(read.pageCount() - 1).endsWith(QStringLiteral("Po tabeli")));
}

TEST(TestPdfDocument, BlockThatNeedsRoomStartsANewPage)
{
    // Rules have exact heights: the room left on the first page is known to the point.
    const struct {
        double room;
        int page;
    } rows[] = {{60.0, 1}, {79.0, 1}, {81.0, 0}, {200.0, 0}};
    for (const auto& row : rows) {
        PdfFlow body;
        // The rule uses up all but the wanted room. For 79.0 it is about 682.89 points high, less
        // than the required 80 remains and the text moves to page 1. For 81.0 the text still fits
        // on page 0.
        body.rule(bodyHeight - row.room);
        body.newPageIfLess(80.0);
        body.text(QStringLiteral("Płatności"), TextStyle{});
        ReadPdf read(writePdfDocument(documentOf(body)));
        EXPECT_EQ(pagesOf(read, {QStringLiteral("Płatności")}), QList<int>{row.page}) << row.room;
    }
}

TEST(TestPdfDocument, OnlyThePackagedFacesAreEmbedded)
{
    PdfFlow body;
    body.text(QStringLiteral("Zwykły tekst"), TextStyle{});
    body.text(QStringLiteral("Pogrubiony tekst"), TextStyle{12.0, true});
    body.text(QStringLiteral("podkład → lakier"), TextStyle{});
    const QByteArray pdf = writePdfDocument(documentOf(body));
    EXPECT_EQ(embeddedFontNames(pdf),
              (QSet<QString>{QStringLiteral("NotoSans-Regular"), QStringLiteral("NotoSans-Bold"),
                             QStringLiteral("NotoSansMath-Regular")}));
    // Embedding the face is not enough: the arrow must also read back as its own character, so
    // that copied or searched text stays right.
    EXPECT_TRUE(ReadPdf(pdf).text().contains(QStringLiteral("podkład → lakier")));
}

// Calls columnWidths() directly instead of reading a finished page. The expected widths are
// measured with the same typesetter and fonts, so the tests compare rules of distribution and hold
// no font metrics of their own.
class TestColumnWidths : public testing::Test {
protected:
    TestColumnWidths()
        : m_writer(&m_buffer)
        , m_typesetter(documentFontFamilies(QStringLiteral("x")), &m_writer)
    {
        // At 72 dots per inch one device unit equals one point, so the measured widths are in the
        // unit the tables use.
        m_writer.setResolution(72);
    }

    static Table tableOf(QList<Column> columns, QList<QStringList> rows, QStringList header = {})
    {
        Table table;
        table.columns = std::move(columns);
        // Without a header argument the header of the table stays empty and has no say in the
        // widths.
        for (const QString& text : header)
            table.header.append(textCell(text, TextStyle{}));
        for (const QStringList& row : rows) {
            QList<Cell> cells;
            for (const QString& text : row)
                cells.append(textCell(text, TextStyle{}));
            table.rows.append(cells);
        }
        return table;
    }

    // The 10.0 is what a column needs in addition to its text. It must match the allowance in
    // columnWidths(), or the exact comparison in the first test fails.
    double natural(const QString& text) { return m_typesetter.naturalWidth(text, m_typesetter.fontOf({})) + 10.0; }
    double word(const QString& text) { return m_typesetter.longestWordWidth(text, m_typesetter.fontOf({})) + 10.0; }

    // The start value is a double on purpose: with an integer 0, accumulate would cut off the
    // fraction after each addition.
    static double sum(const QList<double>& widths) { return std::accumulate(widths.cbegin(), widths.cend(), 0.0); }

    // The order of these members matters. The buffer points to the bytes, the writer to the buffer
    // and the typesetter to the writer, so each must be built after the one it uses and destroyed
    // before it.
    QByteArray m_bytes;
    QBuffer m_buffer{&m_bytes};
    QPdfWriter m_writer;
    PdfTypesetter m_typesetter;
};

TEST_F(TestColumnWidths, FlexibleColumnTakesWhatTheOthersLeave)
{
    const Table table =
        tableOf({Column::flexible(3), Column::content(), Column::fixed(50)},
                {{QStringLiteral("Malowanie"), QStringLiteral("1 234,56"), QStringLiteral("x")},
                 {QStringLiteral("Piaskowanie"), QStringLiteral("12,00"), QStringLiteral("y")}},
                {QStringLiteral("Nazwa"), QStringLiteral("Cena jednostkowa netto"), QStringLiteral("Z")});
    const QList<double> widths = columnWidths(table, 500, m_typesetter);
    ASSERT_EQ(widths.size(), 3);
    // The header may wrap: only its longest word counts against the widest value.
    EXPECT_DOUBLE_EQ(widths[1], std::max(natural(QStringLiteral("1 234,56")), word(QStringLiteral("jednostkowa"))));
    // A fixed width is taken as given, with no allowance added.
    EXPECT_DOUBLE_EQ(widths[2], 50.0);
    // This also settles the flexible column: with the other two known, it has to be 500 − 50 −
    // widths[1].
    EXPECT_NEAR(sum(widths), 500.0, 1e-6);
}

TEST_F(TestColumnWidths, ContentColumnsStretchInProportionToFillTheWidth)
{
    const Table table = tableOf({Column::content(), Column::content()},
                                {{QStringLiteral("Element"), QStringLiteral("Powierzchnia całkowita")}});
    const QList<double> widths = columnWidths(table, 500, m_typesetter);
    EXPECT_NEAR(sum(widths), 500.0, 1e-6);
    // Without a flexible column the spare width is shared out by one common factor, so the ratio
    // of the natural widths survives the stretching.
    EXPECT_NEAR(widths[0] / widths[1],
                natural(QStringLiteral("Element")) / natural(QStringLiteral("Powierzchnia całkowita")), 1e-9);
}

TEST_F(TestColumnWidths, NarrowTableShrinksColumnsNoFurtherThanTheirLongestWord)
{
    const QString longText = QStringLiteral("Malowanie proszkowe bramy dwuskrzydłowej z furtką i słupkami");
    const Table table = tableOf({Column::content(), Column::content()},
                                {{longText, QStringLiteral("Kolor RAL 7016 antracyt struktura")}});
    // Neither text fits into its share of 200 points on one line, so both columns have to give way
    // and wrap.
    const QList<double> widths = columnWidths(table, 200, m_typesetter);
    EXPECT_NEAR(sum(widths), 200.0, 1e-6);
    // Only a lower bound is checked: a column narrower than its longest word would have to break
    // inside it. The small allowance absorbs rounding.
    EXPECT_GE(widths[0], word(longText) - 1e-6);
    EXPECT_GE(widths[1], word(QStringLiteral("Kolor RAL 7016 antracyt struktura")) - 1e-6);
}

} // namespace
} // namespace tinctoria::test
