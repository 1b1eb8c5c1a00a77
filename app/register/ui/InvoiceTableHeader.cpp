/*
 * Draws the table's column headings itself and shows the sort it has been told about. A click does
 * not change the arrow here: the sort reaches the heading through setSort, which stores it and
 * repaints, and paintSection reads it for each section.
 */
#include "register/ui/InvoiceTableHeader.h"

#include "register/ui/RegisterPainting.h"
#include "shell/BrandColors.h"

#include <QPainter>
#include <QPolygonF>

namespace tinctoria {

InvoiceTableHeader::InvoiceTableHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("invoice-fixed-heading"));
    setSectionsClickable(true);
    // Qt's own indicator stays off, since paintSection draws the arrow.
    setSortIndicatorShown(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setFixedHeight(headingHeight);
}

void InvoiceTableHeader::setSort(int column, bool ascending)
{
    if (m_column == column && m_ascending == ascending)
        return;
    m_column = column;
    m_ascending = ascending;
    // A header view paints on its viewport, so that is the widget to update.
    viewport()->update();
}

QSize InvoiceTableHeader::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    // The table reserves room for the heading from this hint, so it has to agree with the fixed
    // height set in the constructor.
    hint.setHeight(headingHeight);
    return hint;
}

void InvoiceTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, QColor(0xF1, 0xF3, 0xF5));
    painter->setPen(colors::outline);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const QString heading = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    // The sections of the amounts, given as plain numbers. If the model's columns are reordered,
    // this range has to move with them.
    const bool atEnd = logicalIndex >= 4 && logicalIndex <= 6;
    // Serves as both the arrow's size and the test for drawing it. The initial m_column of -1
    // matches no section, so no arrow appears before the first setSort.
    const int arrow = logicalIndex == m_column ? 12 : 0;
    QRect text = rect.adjusted(6, 0, -6, 0);
    if (arrow) {
        // The arrow sits after the heading, or before it where the heading sits at the end.
        const QRect mark = atEnd ? QRect(text.left(), rect.center().y() - arrow / 2, arrow, arrow)
                                 : QRect(text.right() - arrow + 1, rect.center().y() - arrow / 2, arrow, arrow);
        QPolygonF triangle;
        if (m_ascending)
            triangle << QPointF(mark.left(), mark.bottom()) << QPointF(mark.right(), mark.bottom())
                     << QPointF(mark.center().x(), mark.top() + 2);
        else
            triangle << QPointF(mark.left(), mark.top() + 2) << QPointF(mark.right(), mark.top() + 2)
                     << QPointF(mark.center().x(), mark.bottom());
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colors::primary);
        painter->drawPolygon(triangle);
        // The text gives up the arrow and a gap of 4 px. In a section of 88 px it has 76, and 60
        // while the arrow is shown.
        text = atEnd ? text.adjusted(arrow + 4, 0, 0, 0) : text.adjusted(0, 0, -(arrow + 4), 0);
    }
    registerPainting::drawLine(painter, text, heading, registerPainting::font(12, QFont::Bold), colors::primary,
                               atEnd ? Qt::AlignRight : Qt::AlignLeft);
    painter->restore();
}

} // namespace tinctoria
