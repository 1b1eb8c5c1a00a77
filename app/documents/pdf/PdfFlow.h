#pragma once
// What a document PDF is made of, as plain values: texts, gaps, rules, tables and page breaks in the order they
// are read. writePdfDocument lays such a flow out over as many pages as it needs and paints it.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QSizeF>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace tinctoria::pdf {

struct TextStyle {
    double size = 12.0; // points
    bool bold = false;
    QColor color = Qt::black;
};

// A drawing of a fixed size inside a cell: an image scaled into it, or a shape (a QR code's modules, in the
// picture's own coordinates) filled with `ink` over `background`.
struct Picture {
    QSizeF size;
    QImage image;
    QPainterPath shape;
    QColor background = Qt::transparent;
    QColor ink = Qt::black;
};

// A piece of a cell: a text wrapped to the cell's width ("\n" starts a new line, empty lines are kept) or a
// picture. The pieces of a cell stand one below the other.
struct CellPart {
    QString text;
    TextStyle style;
    std::optional<Picture> picture;
};

struct Cell {
    QList<CellPart> parts;
    // Horizontally left, centre or right; vertically top or centre (centred within the row's height).
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
};

Cell textCell(const QString& text, const TextStyle& style, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
Cell pictureCell(const Picture& picture, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

// How wide a column is: as wide as its content (its widest unbroken cell text, a header only as wide as its longest
// word), a share of the width the other columns leave, or a fixed width in points.
struct Column {
    enum class Sizing { content, flexible, fixed };
    Sizing sizing = Sizing::content;
    double value = 1.0; // the share of a flexible column, the points of a fixed one

    static Column content() { return {Sizing::content, 0.0}; }
    static Column flexible(double share = 1.0) { return {Sizing::flexible, share}; }
    static Column fixed(double points) { return {Sizing::fixed, points}; }
};

// Rows of cells over the whole text width. Without a flexible column the content widths are stretched (or shrunk)
// in proportion to fill it. A table continues on the next page between rows, with its header row repeated on top;
// a row taller than a page is split between its lines.
struct Table {
    QList<Column> columns;
    QList<Cell> header; // none when empty; its cells are centred
    QList<QList<Cell>> rows;
    QColor headerBackground = Qt::transparent;
    bool ruled = true;    // 1 pt black lines on every cell edge
    double padding = 5.0; // inside every cell, on each side
};

struct Gap {
    double points = 0.0;
};

struct Rule {
    double thickness = 1.0;
    QColor color = Qt::black;
};

// Starts a new page unless at least `points` remain on the current one.
struct NewPageIfLess {
    double points = 0.0;
};

using Block = std::variant<Table, Gap, Rule, NewPageIfLess>;

// The blocks of a document, or of its page header or footer, top to bottom.
class PdfFlow {
public:
    // A paragraph over the whole width.
    void text(const QString& text, const TextStyle& style, Qt::Alignment alignment = Qt::AlignLeft);
    void gap(double points);
    void rule(double thickness, const QColor& color = Qt::black);
    void table(Table table);
    void newPageIfLess(double points);

    const std::vector<Block>& blocks() const { return m_blocks; }

private:
    std::vector<Block> m_blocks;
};

} // namespace tinctoria::pdf
