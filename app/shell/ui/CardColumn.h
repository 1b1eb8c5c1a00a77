#pragma once

#include <QList>
#include <QWidget>

namespace tinctoria {

// A column of cards, one under another at the column's width, `spacing` apart; a hidden card takes no room. It places
// its cards itself instead of through a layout: Qt lays out every ancestor of a widget that shows inside a shown
// window, so in a box layout each card that a list shows, fills or builds lays the whole page out again, dozens of
// times per render. Here a card that shows lays out only itself, and the column tells its own parent once per turn
// when its height changed.
//
// A card is any widget; one with a height for its width (a word-wrapped or wrapping layout) gets that height.
class CardColumn : public QWidget {
    Q_OBJECT
public:
    explicit CardColumn(int spacing, QWidget* parent = nullptr);

    // Adds `card` at the end (the column becomes its parent). A card that is deleted leaves the column by itself.
    void addCard(QWidget* card);
    // Puts the given cards first, in this order; the other cards follow in their former order.
    void setCardOrder(const QList<QWidget*>& cards);
    // The cards in column order, hidden ones included.
    const QList<QWidget*>& cards() const noexcept { return m_cards; }
    int spacing() const noexcept { return m_spacing; }

    // Places the cards now (otherwise it happens at the next turn, after the cards changed) and, when that changes
    // the column's height, lays out its ancestors now too, as Qt does when a widget shows: a list that goes by its
    // cards' places right after filling them, and a page that paints its new list laid out.
    void placeCards();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The cards have their places at the column's width (after a fill, a card's change of height or a resize).
    void cardsPlaced();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void cardsChanged();
    // Places the cards at the column's width; true when they need another height than the column has.
    bool place();
    void layOutAncestors();

    int m_spacing;
    QList<QWidget*> m_cards;
    // The height of the last width asked for, until a card changes.
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
    bool m_placing = false;
};

} // namespace tinctoria
