#pragma once
// What the register's cards and table cells are drawn with: its fonts, module icons and chips.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <optional>

class QModelIndex;
class QPainter;

namespace tinctoria {
struct Invoice;
struct RegisterRowFacts;
} // namespace tinctoria

namespace tinctoria::registerPainting {

// The regular or the bold family at a pixel size; `weight` picks semi-bold where the register asks for it.
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);

// The module icon at size × size, drawn once per key, size and density and kept.
QPixmap moduleIcon(const QString& key, int size, qreal devicePixelRatio, bool enabled = true);

// Text cut with an ellipsis to the width, drawn on one line, vertically centred in the box.
void drawLine(QPainter* painter, const QRect& box, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment alignment = Qt::AlignLeft);

// A chip: the icon (when given) and the label in the colour, a 1 px border in it and its fill behind. Returns the
// width it took (never more than `maxWidth`).
int drawChip(QPainter* painter, QPoint topLeft, int height, int maxWidth, const QString& iconKey, const QString& label,
             const QColor& color, const QColor& fill, qreal devicePixelRatio);

// A button face of the list: an outlined or a filled rounded box with its centred caption, greyed when disabled.
void drawButton(QPainter* painter, const QRect& box, const QString& caption, bool filled, bool enabled,
                const QString& iconKey, qreal devicePixelRatio);

// An outlined button face with its caption on the left and an expand arrow on the right: a popup menu's button.
void drawMenuButton(QPainter* painter, const QRect& box, const QString& caption, bool enabled, qreal devicePixelRatio);

// The width a button face needs for its caption (and icon).
int buttonWidth(const QString& caption, bool withIcon);

// What a delegate paints for an index of the register's list: its document and facts, the painter's density and
// whether the document is the selected one. No document when the index belongs to no register list.
struct RowToPaint {
    const Invoice* document = nullptr;
    const RegisterRowFacts* facts = nullptr;
    qreal ratio = 1.0;
    bool selected = false;
};
RowToPaint rowToPaint(const QPainter* painter, const QModelIndex& index, const std::optional<QString>& selectedId);

} // namespace tinctoria::registerPainting
