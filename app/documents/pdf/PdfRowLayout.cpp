/*
 * Turns a table into boxes with fixed positions, ready to be put on pages. columnWidths weighs
 * what the cells need against the width there is, and layOutTable then lays the header and every
 * row out with those same widths, so the columns line up. Positions are relative to the row's
 * content, without its padding, which is what lets RowBox::cutBelow find where a tall row may be
 * split between pages.
 */
#include "documents/pdf/PdfRowLayout.h"

#include <algorithm>
#include <numeric>

namespace tinctoria::pdf {

namespace {

// The width that avoids wrapping and the least that keeps words and pictures whole. needsOf gives
// them without padding; columnWidths adds it.
struct ColumnNeeds {
    double natural = 0.0;
    double minimum = 0.0;
};

ColumnNeeds needsOf(const Cell& cell, PdfTypesetter& typesetter, bool header)
{
    ColumnNeeds needs;
    for (const CellPart& part : cell.parts) {
        // A picture is not scaled to its column, so it cannot give up any width.
        if (part.picture) {
            needs.natural = std::max(needs.natural, part.picture->size.width());
            needs.minimum = std::max(needs.minimum, part.picture->size.width());
            continue;
        }
        const int font = typesetter.fontOf(part.style);
        const double word = typesetter.longestWordWidth(part.text, font);
        // A header may wrap: its long labels must not take the width the values need.
        needs.natural = std::max(needs.natural, header ? word : typesetter.naturalWidth(part.text, font));
        needs.minimum = std::max(needs.minimum, word);
    }
    return needs;
}

// Brings the columns to `target` in total, each losing in proportion to what it can give above its minimum.
void shrink(QList<double>& widths, const QList<qsizetype>& columns, const QList<ColumnNeeds>& needs, double target)
{
    double natural = 0.0;
    double minimum = 0.0;
    for (const qsizetype i : columns) {
        natural += needs[i].natural;
        minimum += needs[i].minimum;
    }
    for (const qsizetype i : columns) {
        // Naturals of 100 and 60 with minimums of 40 and 60 and a target of 130 give 70 and 60:
        // only the first has anything to give. When even the minimums do not fit, they are scaled
        // down: 40 and 60 become 20 and 30 for a target of 50. The callers pass a target below the
        // natural total or zero, so the second formula never divides by zero.
        if (minimum >= target)
            widths[i] = minimum > 0 ? needs[i].minimum * target / minimum : target / double(columns.size());
        else
            widths[i] =
                needs[i].natural - (natural - target) * (needs[i].natural - needs[i].minimum) / (natural - minimum);
    }
}

CellBox layOutCell(const Cell& cell, double left, double width, double padding, PdfTypesetter& typesetter)
{
    CellBox box;
    box.left = left;
    box.width = width;
    box.alignment = cell.alignment;
    const double inner = std::max(0.0, width - 2 * padding);
    // For 60 pt of content in 100 pt, right alignment starts at 40 and centring at 20. Content
    // wider than the cell gets a negative start and sticks out to the left.
    const auto xFor = [&](double used) {
        if (cell.alignment & Qt::AlignRight)
            return inner - used;
        if (cell.alignment & Qt::AlignHCenter)
            return (inner - used) / 2;
        return 0.0;
    };
    double y = 0.0;
    for (const CellPart& part : cell.parts) {
        if (part.picture) {
            const double height = part.picture->size.height();
            box.pieces.append({y, y + height, *part.picture, xFor(part.picture->size.width())});
            y += height;
            continue;
        }
        const int font = typesetter.fontOf(part.style);
        for (const PdfTypesetter::Line& line : typesetter.wrap(part.text, font, inner)) {
            box.pieces.append(
                {y, y + line.height, PlacedText{line.text, font, part.style.color, xFor(line.width), line.ascent}});
            y += line.height;
        }
    }
    // Vertical alignment is left to the painter, since the row's height is known only after all
    // its cells are laid out.
    box.contentHeight = y;
    return box;
}

RowBox layOutRow(const QList<Cell>& cells, const QList<double>& widths, const Table& table, PdfTypesetter& typesetter)
{
    RowBox row;
    row.padding = table.padding;
    row.ruled = table.ruled;
    double left = 0.0;
    // Cells beyond the last column are dropped. A row with fewer cells ends after its last one,
    // and so do its background and rules.
    for (qsizetype i = 0; i < cells.size() && i < widths.size(); ++i) {
        row.cells.append(layOutCell(cells[i], left, widths[i], table.padding, typesetter));
        row.contentHeight = std::max(row.contentHeight, row.cells.back().contentHeight);
        left += widths[i];
    }
    row.width = left;
    return row;
}

} // namespace

// The lowest clean cut after `from` and up to `limit`, or none. If one cell has lines ending at
// 20, 40 and 60 and its neighbour a picture from 0 to 50, a limit of 55 gives none: 20 and 40 cut
// the picture, 50 cuts the third line. A limit of 60 gives 60.
std::optional<double> RowBox::cutBelow(double from, double limit) const
{
    const auto straddles = [this](double cut) {
        for (const CellBox& cell : cells) {
            for (const PlacedPiece& piece : cell.pieces) {
                // A piece that merely touches the cut is not split; the tolerance absorbs rounding
                // in the summed heights.
                if (piece.top < cut - layoutEpsilon && piece.bottom > cut + layoutEpsilon)
                    return true;
            }
        }
        return false;
    };
    std::optional<double> best;
    const auto consider = [&](double cut) {
        if (cut > from + layoutEpsilon && cut <= limit + layoutEpsilon && (!best || cut > *best) && !straddles(cut))
            best = cut;
    };
    consider(contentHeight);
    for (const CellBox& cell : cells) {
        for (const PlacedPiece& piece : cell.pieces)
            consider(piece.bottom);
    }
    return best;
}

// Fixed columns take their points whatever they hold, content columns their natural width, and
// flexible ones share the rest. Of 500 pt, 100 fixed and 150 of content leave 250, which shares of
// 1 and 3 split into 62.5 and 187.5.
QList<double> columnWidths(const Table& table, double width, PdfTypesetter& typesetter)
{
    const qsizetype count = table.columns.size();
    QList<ColumnNeeds> needs(count);
    const auto take = [&](const QList<Cell>& cells, bool header) {
        for (qsizetype i = 0; i < cells.size() && i < count; ++i) {
            const ColumnNeeds cell = needsOf(cells[i], typesetter, header);
            needs[i].natural = std::max(needs[i].natural, cell.natural + 2 * table.padding);
            needs[i].minimum = std::max(needs[i].minimum, cell.minimum + 2 * table.padding);
        }
    };
    take(table.header, true);
    for (const QList<Cell>& row : table.rows)
        take(row, false);

    QList<double> widths(count, 0.0);
    QList<qsizetype> content;
    QList<qsizetype> flexible;
    double fixed = 0.0;
    for (qsizetype i = 0; i < count; ++i) {
        switch (table.columns[i].sizing) {
        case Column::Sizing::fixed:
            widths[i] = table.columns[i].value;
            fixed += widths[i];
            break;
        case Column::Sizing::content:
            widths[i] = needs[i].natural;
            content.append(i);
            break;
        case Column::Sizing::flexible:
            flexible.append(i);
            break;
        }
    }
    const double free = width - fixed;
    const double contentNatural = std::accumulate(content.cbegin(), content.cend(), 0.0,
                                                  [&](double sum, qsizetype i) { return sum + widths[i]; });
    // Content columns alone must fill the free width: 100 and 150 in 400 pt grow by 1.6 to 160 and
    // 240. With only fixed columns nothing is stretched.
    if (flexible.isEmpty()) {
        if (contentNatural > free)
            shrink(widths, content, needs, free);
        else if (contentNatural > 0)
            for (const qsizetype i : content)
                widths[i] *= free / contentNatural;
        return widths;
    }
    double shares = 0.0;
    double flexibleMinimum = 0.0;
    for (const qsizetype i : flexible) {
        shares += table.columns[i].value;
        flexibleMinimum += needs[i].minimum;
    }
    double left = free - contentNatural;
    // Content columns give way until the flexible ones have their minimum in total. The split
    // below still goes by the shares, not by each column's own minimum.
    if (left < flexibleMinimum) {
        shrink(widths, content, needs, std::max(0.0, free - flexibleMinimum));
        left = free - std::accumulate(content.cbegin(), content.cend(), 0.0, [&](double sum, qsizetype i) {
                   return sum + widths[i];
               });
    }
    for (const qsizetype i : flexible)
        widths[i] = shares > 0 ? left * table.columns[i].value / shares : left / double(flexible.size());
    return widths;
}

TableBoxes layOutTable(const Table& table, double width, PdfTypesetter& typesetter)
{
    const QList<double> widths = columnWidths(table, width, typesetter);
    TableBoxes boxes;
    if (!table.header.isEmpty()) {
        // The copy takes the centring, so the caller's table and its cells' own alignment stay as
        // they are.
        QList<Cell> header = table.header;
        for (Cell& cell : header)
            cell.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        boxes.header = layOutRow(header, widths, table, typesetter);
        boxes.header->background = table.headerBackground;
    }
    boxes.rows.reserve(table.rows.size());
    for (const QList<Cell>& cells : table.rows)
        boxes.rows.append(layOutRow(cells, widths, table, typesetter));
    return boxes;
}

} // namespace tinctoria::pdf
