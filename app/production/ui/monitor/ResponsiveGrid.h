#pragma once
// Cards in rows whose number of columns follows the width the grid is given; the cards of a row share it equally.

#include <QList>
#include <QWidget>

#include <functional>

class QGridLayout;

namespace tinctoria {

class ResponsiveGrid : public QWidget {
    Q_OBJECT
public:
    // `columnsFor` gives the number of columns for a width (at least one is used).
    ResponsiveGrid(std::function<int(int width)> columnsFor, int spacing, QWidget* parent = nullptr);

    void addCard(QWidget* card);
    int columns() const noexcept { return m_columns; }
    // As narrow as its widest card: the columns follow the width, so the width must not follow the columns.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int columns);

    std::function<int(int)> m_columnsFor;
    QGridLayout* m_grid;
    QList<QWidget*> m_cards;
    int m_columns = 0;
};

} // namespace tinctoria
