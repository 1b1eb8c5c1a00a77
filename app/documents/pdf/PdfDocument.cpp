/*
 * Lays a document out into pages of placed rows and rules, then paints those pages through one
 * QPainter into a PDF held in memory. The header and footer are measured first, because their
 * heights decide where the body may stand; a Paginator then splits the body, and the number of
 * pages it makes is what the real headers and footers are given. A PagePainter draws each page as
 * header, body, footer. Placed rows are pointers into laid-out tables owned by one deque, so
 * nothing in it may be removed or changed while pages are still to be painted.
 */
#include "documents/pdf/PdfDocument.h"

#include "base/Errors.h"
#include "documents/pdf/DocumentFonts.h"
#include "documents/pdf/PdfRowLayout.h"
#include "documents/pdf/PdfTypesetter.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <deque>
#include <limits>

namespace tinctoria::pdf {

namespace {

// The writer's resolution: one device unit is one point, so every size of the layout is the page's own.
constexpr int writerDpi = 72;

// The stretch of a row that stands on one page, in the row's own content coordinates, where 0 is
// the top of the content below the padding. The row is borrowed, not owned.
struct RowSlice {
    const RowBox* row;
    double from; // the part of the row's content on this page
    double to;
    // False for the parts of a split row: vertical centring is worked out for the full height and
    // would misplace them.
    bool whole;
};

struct RuleMark {
    double thickness;
    QColor color;
};

struct Placed {
    double y;
    std::variant<RowSlice, RuleMark> what;
};

using Page = std::vector<Placed>;

// Places the laid-out blocks on pages between `top` and `bottom`. The tables it places are kept in `tables`, which
// must outlive the pages. In the body a gap that would open a page is dropped; a header or footer keeps its gaps.
class Paginator {
public:
    Paginator(double top, double bottom, double width, PdfTypesetter& typesetter, std::deque<TableBoxes>& tables,
              bool body)
        : m_top(top)
        , m_bottom(bottom)
        , m_width(width)
        , m_body(body)
        , m_typesetter(typesetter)
        , m_tables(tables)
    {
        // One page exists from the start, so an empty body still gives a page and front() is valid
        // for an empty band.
        newPage();
    }

    void place(const PdfFlow& flow)
    {
        for (const Block& block : flow.blocks())
            std::visit([this](const auto& item) { placeBlock(item); }, block);
    }

    // Moves the pages out, so it is called once, after the last place(). end() stays usable, as it
    // reads only m_y.
    std::vector<Page> takePages() { return std::move(m_pages); }
    double end() const { return m_y; }

private:
    double room() const { return m_bottom - m_y; }
    // Page breaks made for want of room are skipped while this holds: a fresh page would offer no
    // more, and an oversized row would move on forever.
    bool atTop() const { return m_y <= m_top + layoutEpsilon; }

    void newPage()
    {
        m_pages.emplace_back();
        m_y = m_top;
    }

    // Stops at the bottom edge: a gap of 50 pt with 30 pt left fills the page and does not carry
    // the other 20 pt over.
    void placeBlock(const Gap& gap)
    {
        // A gap that ends a page leaves nothing on the next one.
        if (!m_body || !atTop())
            m_y = std::min(m_y + gap.points, m_bottom);
    }

    void placeBlock(const Rule& rule)
    {
        if (room() < rule.thickness && !atTop())
            newPage();
        m_pages.back().push_back({m_y, RuleMark{rule.thickness, rule.color}});
        m_y += rule.thickness;
    }

    void placeBlock(const NewPageIfLess& request)
    {
        // A request larger than a whole page causes one break at most, and none at the top of a
        // page.
        if (room() < request.points && !atTop())
            newPage();
    }

    void placeBlock(const Table& table)
    {
        // A deque's emplace_back leaves the elements it already has where they are, so the pages'
        // pointers to earlier tables' rows and headers stay valid.
        const TableBoxes& boxes = m_tables.emplace_back(layOutTable(table, m_width, m_typesetter));
        const RowBox* header = boxes.header ? &*boxes.header : nullptr;
        // Each table shows its own header, so the state left by the table before must not carry
        // over.
        m_headerOnPage = false;
        // Rows bring the header along through placeRow; a table without rows has to place it here.
        if (boxes.rows.isEmpty() && header) {
            if (room() < header->height() && !atTop())
                newPage();
            put(*header, 0.0, header->contentHeight, true);
        }
        for (const RowBox& row : boxes.rows)
            placeRow(row, header);
    }

    // Loops until the row's last part is placed, with `from` marking how much content earlier
    // pages hold. Starting at the top of a 700 pt page with 5 pt padding and no header, a row of
    // 1000 pt in 20 pt lines may be cut at 690 at the latest, so the first page takes 680 and the
    // next the remaining 320.
    void placeRow(const RowBox& row, const RowBox* header)
    {
        double from = 0.0;
        while (true) {
            // The header takes room only where this page does not show it yet. It is put together
            // with a part of the row, so it is not left alone at the foot of a page.
            const double headerHeight = header && !m_headerOnPage ? header->height() : 0.0;
            const double rest = row.contentHeight - from + 2 * row.padding;
            if (headerHeight + rest <= room() + layoutEpsilon) {
                putHeader(header);
                put(row, from, row.contentHeight, from == 0.0);
                return;
            }
            const double freshHeader = header ? header->height() : 0.0;
            // A rest that fits on a fresh page moves there in one piece instead of being split
            // here.
            if (!atTop() && freshHeader + rest <= m_bottom - m_top + layoutEpsilon) {
                startNextPage();
                continue;
            }
            // Taller than a page: as much as fits here, the rest from the top of the next page.
            const std::optional<double> cut = row.cutBelow(from, from + room() - headerHeight - 2 * row.padding);
            // No piece ends cleanly within the room left, so try a full page first. At the top of
            // a page that gains nothing, and the next piece is forced in below.
            if (!cut && !atTop()) {
                startNextPage();
                continue;
            }
            // Both ends lie beyond `from`, so each turn places something and the loop comes to an
            // end.
            const double to = cut ? *cut : nextPieceEnd(row, from);
            putHeader(header);
            put(row, from, to, false);
            // A forced end may already be the end of the content; going on would put an empty
            // slice on another page.
            if (to >= row.contentHeight - layoutEpsilon)
                return;
            from = to;
            startNextPage();
        }
    }

    // Where the first piece below `from` ends: a picture taller than the page is placed whole, running off it.
    static double nextPieceEnd(const RowBox& row, double from)
    {
        double end = row.contentHeight;
        for (const CellBox& cell : row.cells) {
            for (const PlacedPiece& piece : cell.pieces) {
                if (piece.top >= from - layoutEpsilon && piece.bottom > from + layoutEpsilon)
                    end = std::min(end, piece.bottom);
            }
        }
        return end;
    }

    void startNextPage()
    {
        newPage();
        m_headerOnPage = false;
    }

    void putHeader(const RowBox* header)
    {
        if (header && !m_headerOnPage) {
            put(*header, 0.0, header->contentHeight, true);
            m_headerOnPage = true;
        }
    }

    void put(const RowBox& row, double from, double to, bool whole)
    {
        // Every part gets the full padding above and below, so a row split in two takes 2 *
        // padding more height than the same row whole. paintRow works out the same height.
        m_pages.back().push_back({m_y, RowSlice{&row, from, to, whole}});
        m_y += to - from + 2 * row.padding;
    }

    double m_top;
    double m_bottom;
    double m_width;
    bool m_body;
    PdfTypesetter& m_typesetter;
    std::deque<TableBoxes>& m_tables;
    std::vector<Page> m_pages;
    double m_y = 0.0;
    bool m_headerOnPage = false;
};

// Paints laid-out pages, keeping the painter's font and pen until a piece needs others.
class PagePainter {
public:
    PagePainter(QPainter& painter, PdfTypesetter& typesetter, double left, double width)
        : m_painter(painter)
        , m_typesetter(typesetter)
        , m_left(left)
        , m_width(width)
    {
    }

    void paint(const Page& page)
    {
        for (const Placed& placed : page) {
            if (const auto* slice = std::get_if<RowSlice>(&placed.what))
                paintRow(*slice, placed.y);
            else
                paintRule(std::get<RuleMark>(placed.what), placed.y);
        }
    }

private:
    void paintRule(const RuleMark& rule, double y)
    {
        m_painter.fillRect(QRectF(m_left, y, m_width, rule.thickness), rule.color);
    }

    void paintRow(const RowSlice& slice, double y)
    {
        const RowBox& row = *slice.row;
        const double height = slice.to - slice.from + 2 * row.padding;
        if (row.background.alpha() > 0)
            m_painter.fillRect(QRectF(m_left, y, row.width, height), row.background);
        for (const CellBox& cell : row.cells) {
            // Centring moves a cell down by half its spare height: 20 pt of content in a 50 pt row
            // starts 15 pt lower.
            const double shift =
                slice.whole && (cell.alignment & Qt::AlignVCenter) ? (row.contentHeight - cell.contentHeight) / 2 : 0.0;
            const double left = m_left + cell.left + row.padding;
            for (const PlacedPiece& piece : cell.pieces) {
                // A piece belongs to the slice that holds its top, so it is painted once, even
                // when it runs past the slice's end.
                if (piece.top < slice.from - layoutEpsilon || piece.top >= slice.to - layoutEpsilon)
                    continue;
                // Taking off slice.from brings a continued part back to the top: a line at 700 in
                // a slice from 680 stands 20 pt below the padding.
                const double top = y + row.padding + shift + piece.top - slice.from;
                if (const auto* text = std::get_if<PlacedText>(&piece.content))
                    paintText(*text, left, top);
                else
                    paintPicture(std::get<Picture>(piece.content), QPointF(left + piece.x, top));
            }
        }
        if (row.ruled)
            paintRules(row, y, height);
    }

    void paintText(const PlacedText& text, double left, double top)
    {
        if (text.text.isEmpty())
            return;
        if (text.font != m_font) {
            m_painter.setFont(m_typesetter.font(text.font));
            m_font = text.font;
        }
        if (text.color != m_color) {
            m_painter.setPen(text.color);
            m_color = text.color;
        }
        m_painter.drawText(QPointF(left + text.x, top + text.baseline), text.text);
    }

    void paintPicture(const Picture& picture, QPointF topLeft)
    {
        const QRectF area(topLeft, picture.size);
        if (picture.background.alpha() > 0)
            m_painter.fillRect(area, picture.background);
        if (!picture.image.isNull())
            m_painter.drawImage(area, picture.image);
        if (!picture.shape.isEmpty()) {
            // Restoring undoes the shift and leaves the painter's font and pen as m_font and
            // m_color remember them.
            m_painter.save();
            m_painter.translate(topLeft);
            m_painter.fillPath(picture.shape, picture.ink);
            m_painter.restore();
        }
    }

    // 1 pt black lines on every edge of every cell, centred on the edges.
    void paintRules(const RowBox& row, double y, double height)
    {
        const double right = m_left + row.width;
        const double bottom = y + height;
        // Square caps lengthen each line by half the pen's width at both ends, which fills the
        // corners.
        QPen pen(Qt::black, 1.0);
        pen.setCapStyle(Qt::SquareCap);
        m_painter.setPen(pen);
        // The pen is now the rules' own. An invalid colour differs from any valid text colour, so
        // the next text sets its pen again.
        m_color = QColor();
        m_painter.drawLine(QPointF(m_left, y), QPointF(right, y));
        m_painter.drawLine(QPointF(m_left, bottom), QPointF(right, bottom));
        for (const CellBox& cell : row.cells)
            m_painter.drawLine(QPointF(m_left + cell.left, y), QPointF(m_left + cell.left, bottom));
        m_painter.drawLine(QPointF(right, y), QPointF(right, bottom));
    }

    QPainter& m_painter;
    PdfTypesetter& m_typesetter;
    double m_left;
    double m_width;
    // No text's font to begin with; like the invalid m_color, it makes the first text set the
    // painter up.
    int m_font = -1;
    QColor m_color;
};

// The header or footer of one page as placed blocks from `top`, and its height.
struct Band {
    Page page;
    double height = 0.0;
};

// With practically no bottom limit the blocks stay on one page, so the front page holds the whole
// band. Without a `make` function the band is empty and 0 high.
Band layOutBand(const std::function<PdfFlow(int, int)>& make, int page, int pageCount, double top, double width,
                PdfTypesetter& typesetter, std::deque<TableBoxes>& tables)
{
    if (!make)
        return {};
    Paginator band(top, std::numeric_limits<double>::max(), width, typesetter, tables, false);
    band.place(make(page, pageCount));
    std::vector<Page> pages = band.takePages();
    return {std::move(pages.front()), band.end() - top};
}

} // namespace

QByteArray writePdfDocument(const PdfDocument& document)
{
    const QString failed = QStringLiteral("Nie udało się przygotować dokumentu PDF.");
    const QStringList families = documentFontFamilies(QStringLiteral("Nie udało się wczytać czcionki dokumentu."));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // The writer gets no margins, so the painter's origin is the page's corner; the layout adds
    // the margins itself.
    setUpPdfWriter(writer, document.title, document.pageSize, writerDpi);

    PdfTypesetter typesetter(families, &writer);
    std::deque<TableBoxes> tables;
    const QMarginsF& margins = document.margins;
    const double width = document.pageSize.width() - margins.left() - margins.right();
    // Headers and footers change only in their numbers: the first page's tell how much room the body has.
    const double headerHeight = layOutBand(document.header, 1, 1, 0.0, width, typesetter, tables).height;
    const double footerHeight = layOutBand(document.footer, 1, 1, 0.0, width, typesetter, tables).height;
    // Also the bottom of the body: an 842 pt page with a 40 pt margin and a 20 pt footer gives
    // 782. A footer that came out taller on a later page would run into the margin.
    const double footerTop = document.pageSize.height() - margins.bottom() - footerHeight;
    Paginator body(margins.top() + headerHeight, footerTop, width, typesetter, tables, true);
    body.place(document.body);
    const std::vector<Page> pages = body.takePages();
    const int pageCount = int(pages.size());

    // Declared after the writer, so when something below throws, the painter is destroyed while
    // its device still exists.
    QPainter painter;
    if (!painter.begin(&writer))
        throw FormatError(failed);
    painter.setRenderHint(QPainter::Antialiasing);
    PagePainter pagePainter(painter, typesetter, margins.left(), width);
    for (int index = 0; index < pageCount; ++index) {
        // The writer starts with its first page open; only the later ones are asked for.
        if (index > 0 && !writer.newPage())
            throw FormatError(failed);
        pagePainter.paint(
            layOutBand(document.header, index + 1, pageCount, margins.top(), width, typesetter, tables).page);
        pagePainter.paint(pages[std::size_t(index)]);
        pagePainter.paint(layOutBand(document.footer, index + 1, pageCount, footerTop, width, typesetter, tables).page);
    }
    // Ending the painter completes the file, so this must come before `bytes` is used.
    if (!painter.end())
        throw FormatError(failed);
    buffer.close();
    return withExactPageSize(std::move(bytes), document.pageSize, pageCount, failed);
}

} // namespace tinctoria::pdf
