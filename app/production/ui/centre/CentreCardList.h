#pragma once
// A column of cards made a step at a time: the first step at once, the next ones as the user scrolls towards the
// end of the page, so a list of thousands of records opens as fast as one of a few.

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace tinctoria {

class CentreCardList : public QWidget {
    Q_OBJECT
public:
    // About a screenful: each card costs the page its making and its layout.
    static constexpr int step = 4;

    // `scroll` may be null (the list then shows every card). A list that stands below others on its page may start
    // with fewer cards than a step: they would be out of sight anyway.
    CentreCardList(QScrollArea* scroll, QWidget* parent = nullptr, int firstStep = step);

    // Replaces the cards: `count` of them, card i made by `make(i)` when it is first shown; as many are shown as
    // before, at least a step.
    void setCards(int count, std::function<QWidget*(int)> make);
    int count() const noexcept { return m_count; }
    int shown() const noexcept { return m_shown; }
    void showMore();

private:
    void addUntil(int wanted);

    QVBoxLayout* m_column;
    std::function<QWidget*(int)> m_make;
    int m_firstStep;
    int m_count = 0;
    int m_shown = 0;
    bool m_all = false;
};

} // namespace tinctoria
