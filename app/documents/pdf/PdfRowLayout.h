#pragma once
// Tables laid out to a width: the width of each column and, for each row, where every line of text and every
// picture of its cells stands. Heights here are those of the rows' content, without the cells' padding.

#include "documents/pdf/PdfFlow.h"
#include "documents/pdf/PdfTypesetter.h"

#include <QList>
#include <QRectF>

#include <optional>
#include <variant>

namespace tinctoria::pdf {

// Positions closer than this are the same position (sums of font metrics are not exact).
inline constexpr double layoutEpsilon = 1e-6;

struct PlacedText {
    QString text;
    int font = 0;
    QColor color;
    double x = 0.0;        // from the left of the cell's content
    double baseline = 0.0; // from the top of the piece
};

struct PlacedPiece {
    double top = 0.0; // from the top of the cell's content
    double bottom = 0.0;
    std::variant<PlacedText, Picture> content;
    double x = 0.0; // a picture's left edge, from the left of the cell's content
};

struct CellBox {
    double left = 0.0; // from the table's left edge
    double width = 0.0;
    double contentHeight = 0.0;
    Qt::Alignment alignment;
    QList<PlacedPiece> pieces;
};

struct RowBox {
    QList<CellBox> cells;
    double contentHeight = 0.0;
    double padding = 0.0;
    bool ruled = false;
    QColor background = Qt::transparent;
    double width = 0.0;

    double height() const { return contentHeight + 2 * padding; }
    // The largest height at or below `limit` (and above `from`) at which the content can be cut without cutting a
    // line or a picture; none when the first piece after `from` already ends below `limit`.
    std::optional<double> cutBelow(double from, double limit) const;
};

struct TableBoxes {
    std::optional<RowBox> header;
    QList<RowBox> rows;
};

// The widths of the table's columns within `width`, in the order of its columns.
QList<double> columnWidths(const Table& table, double width, PdfTypesetter& typesetter);
TableBoxes layOutTable(const Table& table, double width, PdfTypesetter& typesetter);

} // namespace tinctoria::pdf
