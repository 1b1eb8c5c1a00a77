#pragma once

#include "store/MenuPageTable.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;

namespace tinctoria {

// The narrow layout's bottom bar: "Start", "Zlecenia" and "Farby" when present, then "Więcej", which opens the
// drawer. The selected page is highlighted when it is one of them, else "Więcej" is.
class BottomNavBar : public QWidget {
    Q_OBJECT
public:
    explicit BottomNavBar(QWidget* parent = nullptr);

    void setPages(const QList<MenuPage>& directPages, int selectedPageId);
    // The page id highlighted, or -1 for "Więcej".
    int highlighted() const noexcept { return m_highlighted; }

Q_SIGNALS:
    void pageChosen(int pageId);
    void moreChosen();

private:
    QHBoxLayout* m_row;
    QList<MenuPage> m_pages;
    int m_selectedPageId = -2;
    int m_highlighted = -1;
};

} // namespace tinctoria
