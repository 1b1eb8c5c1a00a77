/*
 * Fills a column with the first m_shown of m_count cards. Both setCards and showMore end in
 * addUntil, which goes on from m_shown, so cards are made in index order.
 */
#include "production/ui/centre/CentreCardList.h"

#include "shell/ui/FillWhileHidden.h"
#include "shell/ui/GrowOnScroll.h"

#include <QLayoutItem>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

CentreCardList::CentreCardList(QScrollArea* scroll, QWidget* parent, int firstStep)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_firstStep(firstStep)
    , m_all(scroll == nullptr)
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    if (scroll)
        growOnScroll(
            *scroll, *this, [this] { return m_shown < m_count; }, [this] { showMore(); });
}

void CentreCardList::setCards(int count, std::function<QWidget*(int)> make)
{
    // A list made again (the store changed) shows as many cards as before, so the page does not jump back.
    const int wanted = std::max(m_shown, m_firstStep);
    // With 12 cards shown, a refill asks for 12 again; if only 7 records are left, it stops at 7.
    fillWhileHidden(*this, [&] {
        // takeAt gives back only the layout item; the card is still a child of this widget and
        // must be deleted separately.
        while (QLayoutItem* item = m_column->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        m_make = std::move(make);
        m_count = count;
        m_shown = 0;
        addUntil(wanted);
    });
}

void CentreCardList::showMore()
{
    fillWhileHidden(*this, [this] { addUntil(m_shown + step); });
}

void CentreCardList::addUntil(int wanted)
{
    const int until = m_all ? m_count : std::min(m_count, wanted);
    for (; m_shown < until; ++m_shown)
        m_column->addWidget(m_make(m_shown));
}

} // namespace tinctoria
