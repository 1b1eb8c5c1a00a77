/*
 * Shows the first m_limit items of a list on cards that are kept and filled anew. The owner passes
 * the items in through fill(), which also records the total; the button or scrolling calls grow(),
 * which only raises the limit and emits grown(), so more cards appear once the owner calls fill()
 * again.
 */
#include "shell/ui/SteppedCardList.h"

#include "shell/ui/FillWhileHidden.h"
#include "shell/ui/GrowOnScroll.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

SteppedCardList::SteppedCardList(int step, const QString& moreText, const QString& moreObjectName, QWidget* parent)
    : QWidget(parent)
    , m_step(step)
    , m_limit(step)
    , m_box(new QWidget(this))
    , m_column(new QVBoxLayout(m_box))
    , m_more(new QPushButton(moreText, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    layout->addWidget(m_box);
    m_more->setObjectName(moreObjectName);
    layout->addWidget(m_more, 0, Qt::AlignHCenter);
    connect(m_more, &QPushButton::clicked, this, &SteppedCardList::grow);
}

void SteppedCardList::growWithScrolling(QScrollArea& area)
{
    growOnScroll(
        area, *this, [this] { return m_total > m_limit; }, [this] { grow(); });
}

void SteppedCardList::grow()
{
    m_limit += m_step;
    Q_EMIT grown();
}

void SteppedCardList::fill(qsizetype total, const std::function<QWidget*(QWidget* parent)>& make,
                           const std::function<void(QWidget* card, qsizetype index)>& fill)
{
    m_total = total;
    // With a step of 20 and 45 items, limits of 20, 40 and 60 show 20, 40 and 45 cards; at the
    // third the button is hidden, as nothing is left.
    const qsizetype count = std::min<qsizetype>(total, m_limit);
    fillWhileHidden(*m_box, [&] {
        for (qsizetype i = 0; i < count; ++i) {
            // Cards are appended in place order, so card i stands at place i and i is never more
            // than one past the last card.
            if (i == m_cards.size()) {
                QWidget* card = make(m_box);
                m_column->addWidget(card);
                m_cards.append(card);
            }
            // Calls the parameter, which hides the method of the same name here.
            fill(m_cards.at(i), i);
            m_cards.at(i)->show();
        }
        for (qsizetype i = count; i < m_cards.size(); ++i)
            m_cards.at(i)->hide();
    });
    m_box->setVisible(count > 0);
    m_more->setVisible(total > count);
}

} // namespace tinctoria
