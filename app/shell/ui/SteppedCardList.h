#pragma once
// A long list of cards shown a step at a time: the first step at once, the next when the page is scrolled near its
// end or "Pokaż kolejne…" is pressed. Cards are made on first use and shown again with other items as the list
// changes, so refilling it costs only the cards on screen.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tinctoria {

class SteppedCardList : public QWidget {
    Q_OBJECT
public:
    SteppedCardList(int step, const QString& moreText, const QString& moreObjectName, QWidget* parent = nullptr);

    // Grows a step whenever the area, which holds this list, is scrolled near its end.
    void growWithScrolling(QScrollArea& area);
    // Back to the first step (a new search or filter).
    void restart() { m_limit = m_step; }
    int limit() const noexcept { return m_limit; }

    // Shows the first items of `total` (up to the limit): `make` makes a card for a place not used before (a child of
    // `parent`), `fill` fills the card of each shown place; cards past them are hidden.
    void fill(qsizetype total, const std::function<QWidget*(QWidget* parent)>& make,
              const std::function<void(QWidget* card, qsizetype index)>& fill);
    // The cards made so far, in place order (hidden ones included).
    const QList<QWidget*>& cards() const noexcept { return m_cards; }

Q_SIGNALS:
    // The limit grew: the owner fills the list again.
    void grown();

private:
    void grow();

    int m_step;
    int m_limit;
    qsizetype m_total = 0;
    QWidget* m_box;
    QVBoxLayout* m_column;
    QList<QWidget*> m_cards;
    QPushButton* m_more;
};

} // namespace tinctoria
