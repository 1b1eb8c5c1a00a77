#pragma once

#include "store/MenuPageTable.h"

#include <QList>
#include <QWidget>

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

private:
    QVBoxLayout* m_tiles;
    QList<MenuPage> m_pages;
    int m_selectedIndex = -1;
};

} // namespace tinctoria
