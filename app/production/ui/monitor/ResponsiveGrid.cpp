/*
 * Places cards row by row in a QGridLayout and moves them when the width calls for another number
 * of columns. addCard and resizeEvent both ask the callback for a count and pass it to arrange,
 * which places the cards and records the count.
 */
#include "production/ui/monitor/ResponsiveGrid.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>

namespace tinctoria {

ResponsiveGrid::ResponsiveGrid(std::function<int(int width)> columnsFor, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_columnsFor(std::move(columnsFor))
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(spacing);
    // Without this the layout would hold the widget at the minimum width of its present columns,
    // so it could not shrink to fewer.
    m_grid->setSizeConstraint(QLayout::SetNoConstraint);
}

QSize ResponsiveGrid::minimumSizeHint() const
{
    int width = 0;
    for (const QWidget* card : m_cards)
        width = std::max(width, card->minimumSizeHint().width());
    return QSize(width, m_grid->minimumSize().height());
}

void ResponsiveGrid::addCard(QWidget* card)
{
    card->setParent(this);
    m_cards.append(card);
    arrange(std::max(1, m_columnsFor(width())));
}

void ResponsiveGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int columns = std::max(1, m_columnsFor(event->size().width()));
    if (columns != m_columns)
        arrange(columns);
}

void ResponsiveGrid::arrange(int columns)
{
    for (QWidget* card : m_cards)
        m_grid->removeWidget(card);
    // The old columns are covered too: going from 3 to 2 sets column 2 to stretch 0, or it would
    // keep an empty third of the width.
    for (int column = 0; column < std::max(columns, m_columns); ++column)
        m_grid->setColumnStretch(column, column < columns ? 1 : 0);
    m_columns = columns;
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], int(i / columns), int(i % columns));
}

} // namespace tinctoria
