#pragma once

#include "store/MenuPageTable.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace tinctoria {

class AppStore;
class NotificationBellModel;

// The main shell's page menu: which pages exist for the member now and which one is selected. Every way to a page
// ends in openMenuPage; the selection survives store changes and falls back to "Start" when its page goes away.
class MainShellState : public QObject {
    Q_OBJECT
public:
    enum class OpenResult { Selected, HiddenByCompany, NotAllowed };

    static const QString hiddenPageText;

    explicit MainShellState(AppStore& store, QObject* parent = nullptr);
    ~MainShellState() override;

    // The page table as the last rebuild left it; "Start" first.
    const QList<MenuPage>& pages() const noexcept { return m_pages; }
    int selectedIndex() const noexcept { return m_selectedIndex; }
    int selectedPageId() const noexcept { return m_selectedPageId; }
    QString selectedLabel() const;

    // Reads the page table from the store again and finds the selected page in it.
    void rebuild();
    // A visible page is selected; a page the company hid shows hiddenPageText through snackRequested; any other
    // page changes nothing.
    OpenResult openMenuPage(int pageId);
    // Selects the page at that position of the table; an index outside it changes nothing.
    bool selectPageIndex(int index);

    NotificationBellModel& bellModel() const { return *m_bellModel; }

Q_SIGNALS:
    void selectionChanged();
    void snackRequested(const QString& text);

private:
    AppStore& m_store;
    QList<MenuPage> m_pages;
    int m_selectedIndex = 0;
    int m_selectedPageId = 0;
    std::unique_ptr<NotificationBellModel> m_bellModel;
};

// The accent colour of a selected page in the side bar.
QColor menuAccentColor(int pageId);
// The pages the narrow layout's bottom bar offers directly ("Start", "Zlecenia", "Farby" when present), in table
// order; everything else is under "Więcej".
QList<MenuPage> bottomBarPages(const QList<MenuPage>& pages);

} // namespace tinctoria
