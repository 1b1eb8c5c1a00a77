/*
 * Stacks the shown cards from top to bottom and reports the height they need. A change to the list
 * drops the measured height and posts a LayoutRequest; event() answers that with placeCards(),
 * which sets the geometries and, if the height differs, notifies the parent and activates the
 * ancestors' layouts. A resize goes straight to place() and leaves the ancestors to their own
 * pass. Measuring and placing fill the same one-entry cache of width and height, so both must skip
 * hidden cards and count gaps alike.
 */
#include "shell/ui/CardColumn.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QLayoutItem>

#include <algorithm>

namespace tinctoria {

namespace {

// The height a card takes at this width, within its own limits, as a box layout would give it.
int cardHeight(const QWidgetItem& item, int width)
{
    return item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
}

} // namespace

CardColumn::CardColumn(int spacing, QWidget* parent)
    : QWidget(parent)
    , m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardColumn::addCard(QWidget* card)
{
    if (card->parentWidget() != this)
        card->setParent(this);
    // A card added a second time moves to the end instead of being listed twice.
    m_cards.removeOne(card);
    m_cards.append(card);
    cardsChanged();
}

void CardColumn::setCardOrder(const QList<QWidget*>& cards)
{
    QList<QWidget*> ordered;
    ordered.reserve(m_cards.size());
    for (QWidget* card : cards) {
        // Strangers and repeats are dropped: with A, B, C in the column, the order C, X, C gives
        // C, then A and B from the loop below.
        if (m_cards.contains(card) && !ordered.contains(card))
            ordered.append(card);
    }
    for (QWidget* card : std::as_const(m_cards)) {
        if (!ordered.contains(card))
            ordered.append(card);
    }
    if (ordered == m_cards)
        return;
    m_cards = std::move(ordered);
    cardsChanged();
}

void CardColumn::cardsChanged()
{
    m_measuredWidth = -1;
    // Once per turn however many cards changed; the event is merged with any other one waiting.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

int CardColumn::heightForWidth(int width) const
{
    if (width == m_measuredWidth)
        return m_measuredHeight;
    int height = 0;
    int shown = 0;
    for (QWidget* card : m_cards) {
        const QWidgetItem item(card);
        if (item.isEmpty())
            continue;
        height += cardHeight(item, width);
        ++shown;
    }
    m_measuredWidth = width;
    // Gaps lie only between shown cards: heights 40 and 60 with a spacing of 10 give 110. With no
    // card shown the count of gaps is held at 0 instead of -1.
    m_measuredHeight = height + std::max(0, shown - 1) * m_spacing;
    return m_measuredHeight;
}

QSize CardColumn::sizeHint() const
{
    int width = 0;
    for (QWidget* card : m_cards) {
        const QWidgetItem item(card);
        if (!item.isEmpty())
            width = std::max(width, item.sizeHint().width());
    }
    // Until the column has a width of its own, the height is measured at the widest card's hint.
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

QSize CardColumn::minimumSizeHint() const
{
    int width = 0;
    for (QWidget* card : m_cards) {
        const QWidgetItem item(card);
        if (!item.isEmpty())
            width = std::max(width, item.minimumSize().width());
    }
    return {width, 0};
}

void CardColumn::placeCards()
{
    if (place()) {
        updateGeometry();
        layOutAncestors();
    }
    Q_EMIT cardsPlaced();
}

bool CardColumn::place()
{
    // Setting a card's geometry can run other code at once; a nested call backs out and lets the
    // running pass finish.
    if (m_placing)
        return false;
    m_placing = true;
    const int width = this->width();
    int y = 0;
    for (QWidget* card : std::as_const(m_cards)) {
        QWidgetItem item(card);
        if (item.isEmpty())
            continue;
        const int height = cardHeight(item, width);
        item.setGeometry(QRect(0, y, width, height));
        y += height + m_spacing;
    }
    m_placing = false;
    // The loop adds a gap after the last card too: 40 and 60 with a spacing of 10 leave y at 120,
    // so 110 is needed.
    const int needed = std::max(0, y - m_spacing);
    // Written without reading the old values, so a pass caused by a card's own change of height
    // also renews the cache.
    m_measuredWidth = width;
    m_measuredHeight = needed;
    return needed != height();
}

void CardColumn::layOutAncestors()
{
    // As Qt does for a widget that shows: each ancestor's layout, from the nearest up, while they have one.
    for (QWidget* parent = parentWidget(); parent && parent->isVisible(); parent = parent->parentWidget()) {
        QLayout* layout = parent->layout();
        if (!layout)
            break;
        layout->activate();
        if (parent->isWindow())
            break;
    }
}

bool CardColumn::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        placeCards();
        return true;
    case QEvent::ChildRemoved: {
        const QObject* child = static_cast<QChildEvent*>(event)->child();
        // Compared by address only, since a child that is being destroyed may no longer be a whole
        // widget when this event comes.
        if (m_cards.removeIf([child](const QWidget* card) { return card == child; }) > 0)
            cardsChanged();
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void CardColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Inside the parent's own layout pass: the parent hears of another height at its next pass.
    if (place())
        updateGeometry();
    Q_EMIT cardsPlaced();
}

} // namespace tinctoria
