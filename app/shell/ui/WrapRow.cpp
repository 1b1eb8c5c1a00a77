/*
 * A flow layout in which one routine, arrange(), both measures and places. heightForWidth() runs
 * it without moving anything and setGeometry() runs it to set the items' places, so the height
 * asked for and the lines drawn follow the same rules. The layout owns its items until takeAt()
 * hands one to the caller.
 */
#include "shell/ui/WrapRow.h"

#include <QWidget>

#include <algorithm>

namespace tinctoria {

WrapRow::WrapRow(QWidget* parent, int spacing, int lineSpacing)
    : QLayout(parent)
    , m_gap(spacing)
    , m_lineGap(lineSpacing < 0 ? spacing : lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapRow::~WrapRow()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapRow::addItem(QLayoutItem* item) { m_items.append(item); }

int WrapRow::count() const { return int(m_items.size()); }

QLayoutItem* WrapRow::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* WrapRow::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

// As wide as the widest item's minimum, not the whole row, so the row does not ask its parent for
// the width of one long line.
QSize WrapRow::sizeHint() const { return minimumSize(); }

QSize WrapRow::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    return size;
}

void WrapRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapRow::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

int WrapRow::arrange(const QRect& rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // QRect::right() is x + width - 1, hence the + 1. With a width of 100, a gap of 8 and
        // items 40 wide, the second ends at 88 and fits; the third would end at 136 and wraps. The
        // first test keeps an oversized item from leaving an empty line before it.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_lineGap;
            lineHeight = 0;
        }
        const int width = std::min(hint.width(), rect.width());
        const int height = width < hint.width() && item->hasHeightForWidth()
                               ? std::max(hint.height(), item->heightForWidth(width))
                               : hint.height();
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), QSize(width, height)));
        // Advances by the hint, not the narrowed width, so whatever follows an oversized item
        // starts a new line.
        x += hint.width() + m_gap;
        lineHeight = std::max(lineHeight, height);
    }
    return y + lineHeight - rect.y();
}

} // namespace tinctoria
