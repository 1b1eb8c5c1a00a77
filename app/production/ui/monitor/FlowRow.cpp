/*
 * Lays out its content as a row or a column depending on its own width, and has the caller's fill
 * function create the content anew whenever the direction changes. Arrows depend on the direction,
 * so rebuild() deletes everything and fills again instead of turning the existing widgets.
 */
#include "production/ui/monitor/FlowRow.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QResizeEvent>

#include <algorithm>

namespace tinctoria {

FlowRow::FlowRow(int horizontalFrom, std::function<void(QBoxLayout* layout, bool row)> fill, QWidget* parent)
    : QWidget(parent)
    , m_horizontalFrom(horizontalFrom)
    , m_fill(std::move(fill))
    , m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    // Keeps the layout from imposing its own minimum, which in a row is the sum of the boxes and
    // would stop the widget from getting narrow enough to become a column.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    rebuild();
}

void FlowRow::setFill(std::function<void(QBoxLayout* layout, bool row)> fill)
{
    m_fill = std::move(fill);
    rebuild();
}

void FlowRow::addArrow(QBoxLayout* layout, bool row)
{
    auto* arrow = new QLabel(row ? QStringLiteral("→") : QStringLiteral("↓"), layout->parentWidget());
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setStyleSheet(QStringLiteral("font-size: 20px; color: #515B64;"));
    layout->addWidget(arrow);
}

bool FlowRow::isRow() const { return m_layout->direction() == QBoxLayout::LeftToRight; }

// The width is that of the widest child even in a row: children of 120, 200 and 150 give 200, not
// 470.
QSize FlowRow::minimumSizeHint() const
{
    int width = 0;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (const QWidget* box = m_layout->itemAt(i)->widget())
            width = std::max(width, box->minimumSizeHint().width());
    }
    return QSize(width, m_layout->minimumSize().height());
}

void FlowRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool row = event->size().width() >= m_horizontalFrom;
    // Content is rebuilt only when the threshold is crossed. The direction must be set first,
    // because rebuild() passes isRow() to the fill function.
    if (row != isRow()) {
        m_layout->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        rebuild();
    }
}

void FlowRow::rebuild()
{
    // takeAt() gives up ownership of the item, and deleting an item does not delete its widget, so
    // both are deleted; for a spacer the widget is null.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_fill)
        m_fill(m_layout, isRow());
    updateGeometry();
}

} // namespace tinctoria
