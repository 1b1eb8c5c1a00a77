/*
 * Turns a stocktake into PDF bytes by running one layout twice over the same page geometry.
 * buildStocktakePdf sets up the writer, lets layOut run through a PdfFlow without a painter to
 * learn the page count, then repeats it with a painter so each footer can state the total. Both
 * runs must take the same path, since a block whose height or order differed between them would
 * make the printed total wrong. PdfFlow keeps a vertical cursor that each block advances, and it
 * breaks pages itself; the table builders only turn document lines into cell texts.
 */
#include "stock/pdf/StocktakePdf.h"

#include "documents/pdf/DocumentFonts.h"
#include "documents/pdf/PdfPageSize.h"
#include "stock/FixedPoint.h"
#include "stock/StocktakeDocument.h"

#include <QBuffer>
#include <QColor>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace tinctoria {

namespace {

// The writer works in points: one device unit is one point, so sizes below are the page's own.
constexpr int writerDpi = 72;
// The page margin goes into the writer's page layout, so drawing coordinates start at zero inside
// it and no block adds it again.
constexpr double margin = 28.0;
// Padding applies on both sides of a cell: text gets the column width less 10 points, and a row is
// its tallest text plus 16.
constexpr double cellPaddingX = 5.0;
constexpr double cellPaddingY = 8.0;
const QColor accent(QStringLiteral("#00B8ED"));
const QColor dark(QStringLiteral("#171E26"));
const QColor draftRed(QStringLiteral("#C62828"));
const QColor lightRule(QStringLiteral("#C8CDD2"));
const QColor stripe(QStringLiteral("#F4F6F8"));

// A column's weight is its share of the table width relative to the other columns, not a size in
// points.
struct Column {
    QString title;
    double weight;
    bool alignRight;
};

// Amounts stay whole numbers until printed: 25000 grams with three decimals is 25 kg, and 3150
// cents with two is 31.50 zł.
QString kg(qint64 grams) { return formatFixedPoint(grams, 3); }
QString zl(qint64 cents) { return formatFixedPoint(cents, 2); }

// Lays the document out from top to bottom, page by page. The first run only counts pages (no painter); the second
// draws them knowing the total for "Strona <page> z <pages>".
class PdfFlow {
public:
    // The writer's page size and margins must be set before this runs, because the usable width
    // and height are read once here. The writer, painter and document are borrowed and must
    // outlive the flow.
    PdfFlow(QPdfWriter& writer, QPainter* painter, QStringList families, const StocktakeDocument& document,
            bool countingSheet, int totalPages)
        : m_writer(writer)
        , m_painter(painter)
        , m_families(std::move(families))
        , m_document(document)
        , m_sheet(countingSheet)
        , m_totalPages(totalPages)
    {
        const QRectF page = writer.pageLayout().paintRect(QPageLayout::Point);
        m_width = page.width();
        m_height = page.height();
    }

    // Zero until the first block is laid out; it is the document's total only after layOut has
    // finished.
    int pages() const { return m_page; }

    void paragraph(const QString& text, double pointSize, const QColor& color = dark, double spaceAfter = 4.0)
    {
        // The text is measured first and kept whole: when it doesn't fit in the rest of the page,
        // all of it moves to the next one.
        const QFont font = fontOf(pointSize);
        const double height = textHeight(text, font, m_width);
        ensureRoom(height);
        if (m_painter) {
            // Font and pen are set after ensureRoom, since a page break there draws the header and
            // footer and leaves their font and pen in the painter.
            m_painter->setFont(font);
            m_painter->setPen(color);
            m_painter->drawText(QRectF(0, m_y, m_width, height), Qt::TextWordWrap | Qt::AlignLeft, text);
        }
        m_y += height + spaceAfter;
    }

    void space(double height)
    {
        // Asking for no height still opens the first page, or turns the page when the cursor has
        // already passed the body's end.
        ensureRoom(0);
        // The gap stops at the body's end, so space that doesn't fit is dropped rather than
        // carried over, and the next block with a height starts a new page.
        m_y = std::min(m_y + height, bodyBottom());
    }

    // Each row must have no more cells than there are columns, because cells look up their width
    // and alignment by index.
    void table(const QList<Column>& columns, const QList<QStringList>& rows)
    {
        double total = 0;
        for (const Column& column : columns)
            total += column.weight;
        // Weights are scaled to fill the page width. On the final table they add up to 10.8, so
        // with about 786 points of width a column of weight 1 gets about 73, of which 63 hold
        // text.
        QList<double> widths;
        for (const Column& column : columns)
            widths << m_width * column.weight / total;
        QStringList titles;
        for (const Column& column : columns)
            titles << column.title;
        const QFont font = fontOf(7);
        const double headerHeight = rowHeight(titles, widths, font);
        ensureRoom(0);
        tableRow(columns, widths, titles, headerHeight, font, true, false);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const double height = rowHeight(rows[i], widths, font);
            // A row moves to a new page only when something stands above it besides a repeated
            // header. Without the second test, a row taller than the body would leave behind a
            // page holding nothing but the header.
            if (m_y + height > bodyBottom() && m_y > m_bodyTop + headerHeight) {
                newPage();
                tableRow(columns, widths, titles, headerHeight, font, true, false);
            }
            // Stripes follow the row's index in the whole table, so the alternation carries on
            // across page breaks instead of restarting.
            tableRow(columns, widths, rows[i], height, font, false, i % 2 == 1);
        }
        m_y += 8;
    }

    void signatures()
    {
        const QFont font = fontOf(8);
        const double line = QFontMetricsF(font, &m_writer).height();
        // Dots, the 4 point gap and captions are reserved together, so a signature line can't be
        // parted from its caption.
        ensureRoom(2 * line + 4);
        if (m_painter) {
            m_painter->setFont(font);
            m_painter->setPen(dark);
            const QString dots = QString(52, QLatin1Char('.'));
            const double half = m_width / 2;
            const QStringList captions{QStringLiteral("Osoba sporządzająca spis"),
                                       QStringLiteral("Podpis właściciela / osoby uprawnionej")};
            for (int side = 0; side < 2; ++side) {
                // Each side takes half the width; the caption reuses the dots' rectangle moved
                // down by one line and the gap, which keeps both centred on the same axis.
                const QRectF block(side * half, m_y, half, line);
                m_painter->drawText(block, Qt::AlignHCenter | Qt::AlignTop, dots);
                m_painter->drawText(block.translated(0, line + 4), Qt::AlignHCenter | Qt::AlignTop, captions[side]);
            }
        }
        m_y += 2 * line + 4;
    }

private:
    QFont fontOf(double pointSize) const { return pdf::documentFont(m_families, pointSize); }

    double textHeight(const QString& text, const QFont& font, double width) const
    {
        // Metrics are taken against the writer, not the screen, so the run without a painter gets
        // the same heights as the drawing run.
        const QFontMetricsF metrics(font, &m_writer);
        // The rectangle is practically endless downwards, so only the width forces wrapping. The
        // lower bound of one line gives empty text, such as the blank cells of the counting sheet,
        // a normal height.
        return std::max(metrics.height(),
                        metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height());
    }

    double rowHeight(const QStringList& cells, const QList<double>& widths, const QFont& font) const
    {
        double height = 0;
        // The width used for measuring must match the one tableRow draws into; otherwise text
        // would wrap differently and no longer fit the row.
        for (qsizetype i = 0; i < cells.size(); ++i)
            height = std::max(height, textHeight(cells[i], font, widths[i] - 2 * cellPaddingX));
        return height + 2 * cellPaddingY;
    }

    void tableRow(const QList<Column>& columns, const QList<double>& widths, const QStringList& cells, double height,
                  const QFont& font, bool header, bool striped)
    {
        // Without a painter only the cursor moves, which is what keeps the counting run in step
        // with the drawing run.
        if (m_painter) {
            // The background goes down first, as filling it later would cover the text.
            if (header || striped)
                m_painter->fillRect(QRectF(0, m_y, m_width, height), header ? dark : stripe);
            m_painter->setFont(font);
            m_painter->setPen(header ? QColor(Qt::white) : dark);
            double x = 0;
            for (qsizetype i = 0; i < cells.size(); ++i) {
                const QRectF cell(x + cellPaddingX, m_y + cellPaddingY, widths[i] - 2 * cellPaddingX,
                                  height - 2 * cellPaddingY);
                const Qt::Alignment align = columns[i].alignRight ? Qt::AlignRight : Qt::AlignLeft;
                m_painter->drawText(cell, int(align | Qt::AlignTop | Qt::TextWordWrap), cells[i]);
                x += widths[i];
            }
        }
        m_y += height;
    }

    // The body ends 8 points above the footer text. The footer's rule sits 4 points above that
    // text, which leaves 4 points clear between rows and rule.
    double bodyBottom() const { return m_height - footerHeight(); }
    double footerHeight() const { return QFontMetricsF(fontOf(6), &m_writer).height() + 8; }

    // Starts the first page when nothing is drawn yet, and a new one when `height` no longer fits.
    void ensureRoom(double height)
    {
        // A block on a fresh page is accepted even if it is too tall, because another page would
        // give it no more room and would only add a blank one.
        if (m_page == 0 || (m_y + height > bodyBottom() && m_y > m_bodyTop))
            newPage();
    }

    void newPage()
    {
        // The writer already has its first page once the painter is active, so it is told to add
        // one only from the second page on.
        if (m_page > 0 && m_painter)
            m_writer.newPage();
        // Counted in both runs and before the footer is drawn, which prints this number.
        ++m_page;
        const QFont title = fontOf(12);
        const double titleHeight = QFontMetricsF(title, &m_writer).height();
        if (m_painter) {
            m_painter->setPen(dark);
            m_painter->setFont(title);
            m_painter->drawText(QRectF(0, 0, m_width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                QStringLiteral("Tinctoria / MAGAZYN FARB"));
            m_painter->setFont(fontOf(10));
            m_painter->drawText(QRectF(0, 0, m_width, titleHeight), Qt::AlignRight | Qt::AlignVCenter, stateLabel());
            m_painter->fillRect(QRectF(0, titleHeight + 2, m_width, 2), accent);
            drawFooter();
        }
        // The body starts 16 points below the title line: a 2 point gap, the 2 point accent bar
        // and 12 points of air.
        m_bodyTop = titleHeight + 2 + 2 + 12;
        m_y = m_bodyTop;
    }

    void drawFooter()
    {
        const QFont font = fontOf(6);
        const double line = QFontMetricsF(font, &m_writer).height();
        m_painter->fillRect(QRectF(0, m_height - line - 4, m_width, 0.5), lightRule);
        m_painter->setFont(font);
        m_painter->setPen(dark);
        // The total comes from the counting run; taking the larger value keeps the current page
        // number from exceeding it.
        m_painter->drawText(QRectF(0, m_height - line, m_width, line), Qt::AlignLeft | Qt::AlignVCenter,
                            QStringLiteral("ID %1 / Migawka programu: %2 / Strona %3 z %4")
                                .arg(m_document.id(), m_document.capturedAt())
                                .arg(m_page)
                                .arg(std::max(m_totalPages, m_page)));
    }

    QString stateLabel() const
    {
        // The counting sheet's label wins over the approval state, so a sheet made from an
        // approved document still reads as a sheet.
        if (m_sheet)
            return QStringLiteral("ARKUSZ DO SPISU");
        return m_document.isApproved() ? QStringLiteral("SPIS ZATWIERDZONY")
                                       : QStringLiteral("SZKIC - DO UZUPEŁNIENIA");
    }

    QPdfWriter& m_writer;
    QPainter* m_painter;
    QStringList m_families;
    const StocktakeDocument& m_document;
    bool m_sheet;
    int m_totalPages;
    double m_width = 0;
    double m_height = 0;
    double m_bodyTop = 0;
    double m_y = 0;
    int m_page = 0;
};

// Reverses the hyphen-separated parts and joins them with dots, turning year-month-day into
// day.month.year. Text without a hyphen comes back unchanged.
QString dayAsDate(const QString& day)
{
    QStringList parts = day.split(QLatin1Char('-'));
    std::reverse(parts.begin(), parts.end());
    return parts.join(QLatin1Char('.'));
}

void countingSheetTable(PdfFlow& flow, const StocktakeDocument& document)
{
    // The last two columns stay empty for handwriting, and the sheet prints no book quantity.
    const QList<Column> columns{{QStringLiteral("Lp."), 0.4, false},
                                {QStringLiteral("Farba / RAL / wykończenie"), 3, false},
                                {QStringLiteral("Rodzaj / dostawca"), 2, false},
                                {QStringLiteral("J.m."), 0.5, false},
                                {QStringLiteral("Ilość ze spisu"), 1.2, true},
                                {QStringLiteral("Własność / miejsce / uwagi"), 2.5, true}};
    QList<QStringList> rows;
    const QList<StocktakeLine>& lines = document.lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const StocktakeLine& line = lines[i];
        rows << QStringList{QString::number(i + 1),
                            line.name() + QLatin1Char('\n') + line.ral() + QStringLiteral(" · ") + line.finish(),
                            line.category() + QLatin1Char('\n') + line.supplier(),
                            QStringLiteral("kg"),
                            QString(),
                            QString()};
    }
    flow.table(columns, rows);
}

void finalTable(PdfFlow& flow, const StocktakeDocument& document)
{
    QList<Column> columns{{QStringLiteral("Lp."), 0.4, false},
                          {QStringLiteral("Farba / RAL / rodzaj / dostawca"), 4, false},
                          {QStringLiteral("J.m."), 0.4, false}};
    // These titles are plain char literals holding Polish letters, so they are decoded as UTF-8
    // explicitly.
    for (const char* title :
         {"Stan programu", "Ilość spisana", "Różnica", "Cena mag. zł/kg", "Cena wyceny zł/kg", "Wartość zł"})
        columns.append({QString::fromUtf8(title), 1, true});
    const QString dash = QStringLiteral("-");
    QList<QStringList> rows;
    const QList<StocktakeLine>& lines = document.lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const StocktakeLine& line = lines[i];
        QString description = line.name() + QLatin1Char('\n') + line.ral() + QStringLiteral(" · ") + line.finish()
                              + QStringLiteral(" · ") + line.category() + QLatin1Char('\n') + line.supplier();
        // Owner and notes add lines to the description only when they apply, so such rows grow
        // taller through rowHeight.
        if (line.isForeign())
            description += QStringLiteral("\nWłasność obca: ") + line.owner();
        if (!line.notes().isEmpty())
            description += QStringLiteral("\nUwagi: ") + line.notes();
        // An empty optional means not counted and prints a dash, while a count of zero grams
        // prints as a number.
        const std::optional<qint64> counted = line.countedGrams();
        const std::optional<qint64> difference = line.differenceGrams();
        // Powder owned by someone else keeps its quantities and source price but shows dashes for
        // valuation price and value. Own powder shows a value only once it is counted.
        rows << QStringList{QString::number(i + 1),
                            description,
                            QStringLiteral("kg"),
                            kg(line.bookGrams()),
                            counted ? kg(*counted) : dash,
                            difference ? kg(*difference) : dash,
                            zl(line.sourcePriceCents()),
                            line.isForeign() ? dash : zl(line.priceCents()),
                            line.isForeign() || !counted ? dash : zl(line.valueCents())};
    }
    flow.table(columns, rows);
}

// Called once per run with the same arguments. Anything added here must depend only on them, or
// the two runs could end on different page counts.
void layOut(PdfFlow& flow, const StocktakeDocument& document, bool sheet)
{
    flow.paragraph(sheet ? QStringLiteral("Arkusz spisu z natury farb") : QStringLiteral("Remanent magazynu farb"), 20,
                   dark, 6);
    flow.paragraph(document.companyName() + QStringLiteral(" | NIP: ") + document.taxId(), 8, dark, 1);
    flow.paragraph(document.address(), 8);
    flow.paragraph(QStringLiteral("Na dzień: %1 | Sporządza: %2 | Jednostka: kg | Wycena: %3, PLN")
                       .arg(dayAsDate(document.day()), document.preparedBy(), document.priceBasis()),
                   8);
    flow.paragraph(QStringLiteral("Zakres: farby nawierzchniowe i podkładowe. Ilość ze spisu oznacza rzeczywistą masę "
                                  "proszku bez opakowania. Stan programu pochodzi z chwili utworzenia dokumentu; nie "
                                  "jest odtworzeniem stanu na historyczny dzień."),
                   8, dark, 10);
    // An empty stocktake gets a sentence in place of a table with only a header.
    if (document.lines().isEmpty())
        flow.paragraph(QStringLiteral("Brak pozycji. Remanent zerowy magazynu farb."), 8, dark, 10);
    else if (sheet)
        countingSheetTable(flow, document);
    else
        finalTable(flow, document);
    if (!sheet) {
        flow.paragraph(QStringLiteral("Łączna wartość własnych farb: %1 zł").arg(zl(document.ownValueCents())), 14);
        flow.paragraph(QStringLiteral("Masa własnych farb: %1 kg | Uzupełniono: %2/%3 pozycji. Farby obce nie wchodzą "
                                      "do wyceny.")
                           .arg(kg(document.ownMassGrams()))
                           .arg(document.countedLines())
                           .arg(document.lines().size()),
                       8);
        if (!document.isApproved())
            flow.paragraph(QStringLiteral("SZKIC: kwota obejmuje tylko uzupełnione pozycje. Dokument nie jest "
                                          "zatwierdzonym remanentem."),
                           8, draftRed);
    }
    // The number equals the last "Lp." in the table, or 0 for an empty stocktake, so rows added
    // afterwards would show.
    flow.paragraph(QStringLiteral("Spis zakończono na pozycji %1.").arg(document.lines().size()), 8);
    flow.paragraph(QStringLiteral("Dokument obejmuje wyłącznie magazyn farb; pozostałe materiały, produkcję w toku i "
                                  "wyroby należy ująć w odpowiednich spisach. Wyceny oraz zakres całego remanentu "
                                  "uzgodnij z księgową. Ceny magazynowe są propozycją do sprawdzenia."),
                   8);
    flow.space(24);
    flow.signatures();
}

// A4 turned on its side by swapping height and width; the writer setup and the final page size
// step both use it.
const QSizeF landscapeA4(pdf::a4PagePoints.height(), pdf::a4PagePoints.width());

} // namespace

QString stocktakeFileBase(const StocktakeDocument& document, bool countingSheet)
{
    // An id shorter than 8 characters is used whole.
    return QStringLiteral("Tinctoria-Remanent-") + document.day() + QLatin1Char('-') + document.id().left(8)
           + (countingSheet ? QStringLiteral("-arkusz") : QString());
}

QByteArray buildStocktakePdf(const StocktakeDocument& document, bool countingSheet)
{
    const QStringList families = pdf::documentFontFamilies(QStringLiteral("Nie udało się wczytać czcionki dokumentu."));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    pdf::setUpPdfWriter(writer, stocktakeFileBase(document, countingSheet), landscapeA4, writerDpi,
                        QMarginsF(margin, margin, margin, margin));

    // Runs after the writer setup, whose layout it reads, and adds no pages to the writer because
    // it has no painter.
    PdfFlow counting(writer, nullptr, families, document, countingSheet, 0);
    layOut(counting, document, countingSheet);

    QPainter painter(&writer);
    PdfFlow drawing(writer, &painter, families, document, countingSheet, counting.pages());
    layOut(drawing, document, countingSheet);
    // Ending the painter makes the writer finish the PDF into the buffer, so it must come before
    // the bytes are handed on.
    painter.end();
    buffer.close();
    return pdf::withExactPageSize(std::move(bytes), landscapeA4, counting.pages(),
                                  QStringLiteral("Nie udało się przygotować dokumentu PDF."));
}

} // namespace tinctoria
