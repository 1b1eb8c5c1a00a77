/*
 * Keeps the member's page table and the selection, held both as a page id and as an index into
 * that table. rebuild() refreshes the table and finds the index again from the id, while
 * selectPageIndex() sets both and announces the change. openMenuPage() runs the first and then the
 * second, so a page is looked up in the current table.
 */
#include "shell/MainShellState.h"

#include "shell/BrandColors.h"
#include "shell/NotificationBellModel.h"
#include "store/AppStore.h"

namespace tinctoria {

const QString MainShellState::hiddenPageText = QStringLiteral("Ta pozycja menu jest ukryta w ustawieniach lakierni.");

MainShellState::MainShellState(AppStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_bellModel(std::make_unique<NotificationBellModel>())
{
    // Workers start on their own tasks, the owner on the dashboard.
    m_selectedPageId = m_store.isOwner() ? 0 : 16;
    rebuild();
}

MainShellState::~MainShellState() { m_bellModel->dispose(); }

// value() yields a default-constructed page when the index is outside the table, so an empty table
// is not read out of bounds.
QString MainShellState::selectedLabel() const { return m_pages.value(m_selectedIndex).label; }

void MainShellState::rebuild()
{
    m_pages = m_store.menuPages();
    // The id decides, because positions shift: with ids 0, 16, 2 and page 2 selected the index is
    // 2, and once 16 is gone it becomes 1. No signal is emitted here, even when the fallback below
    // changes the selection.
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].id == m_selectedPageId) {
            m_selectedIndex = int(i);
            return;
        }
    }
    m_selectedIndex = 0;
    m_selectedPageId = 0;
}

MainShellState::OpenResult MainShellState::openMenuPage(int pageId)
{
    rebuild();
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].id == pageId) {
            selectPageIndex(int(i));
            return OpenResult::Selected;
        }
    }
    // Reached only for a page absent from the table; the preference is consulted just for hideable
    // pages.
    if (isHideableMenuPage(pageId) && !m_store.data().menuPreferences.isPageVisible(pageId)) {
        Q_EMIT snackRequested(hiddenPageText);
        return OpenResult::HiddenByCompany;
    }
    return OpenResult::NotAllowed;
}

bool MainShellState::selectPageIndex(int index)
{
    if (index < 0 || index >= m_pages.size())
        return false;
    m_selectedIndex = index;
    m_selectedPageId = m_pages[index].id;
    Q_EMIT selectionChanged();
    return true;
}

QColor menuAccentColor(int pageId)
{
    switch (pageId) {
    case 1:
    case 13:
        return colors::cyan;
    case 2:
    case 14:
        return colors::violet;
    case 3:
    case 12:
        return colors::orange;
    case 5:
    case 11:
        return colors::yellow;
    case 7:
    case 10:
        return colors::magenta;
    default:
        return colors::blue;
    }
}

QList<MenuPage> bottomBarPages(const QList<MenuPage>& pages)
{
    QList<MenuPage> direct;
    for (const MenuPage& page : pages) {
        if (page.id == 0 || page.id == 1 || page.id == 3)
            direct.append(page);
    }
    return direct;
}

} // namespace tinctoria
