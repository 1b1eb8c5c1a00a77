#pragma once

#include "store/MenuPageTable.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tinctoria {

// The page menu on the dark navy background: the product's name, one tile per page (module icon and label; the
// selected one white with its accent bar) and "Wyloguj" at the bottom.
class SideBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 232;

    explicit SideBar(QWidget* parent = nullptr);

    void setPages(const QList<MenuPage>& pages, int selectedIndex);

Q_SIGNALS:
    void pageChosen(int index);
    void signOutRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Scrolls the list, once its tiles have their places, so that the selected tile is in sight.
    void keepSelectedInView();

    QScrollArea* m_scroll;
    QVBoxLayout* m_tiles;
    QPointer<QPushButton> m_selectedTile;
    QList<MenuPage> m_pages;
    int m_selectedIndex = -1;
};

} // namespace tinctoria
