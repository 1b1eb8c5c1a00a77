/*
 * Fills a popup menu from the entries that workOrganizationEntries returns for the store and opens
 * the matching page over the order page when one is triggered. Of the listed orders it keeps just
 * their ids, so the bulk sheet works on the list as it stood when the menu was built.
 */
#include "orders/ui/workorg/WorkOrganizationMenu.h"

#include "base/StartDetached.h"
#include "orders/ui/workorg/BulkOrderActionsSheet.h"
#include "orders/ui/workorg/ReleaseReviewScreen.h"
#include "shell/ui/OverlayPage.h"
#include "tracking/ui/ReleaseRulesSheet.h"

#include <QAction>

namespace tinctoria {

WorkOrganizationMenu::WorkOrganizationMenu(AppStore& store, QList<Order> shown, WorkOrganizationServices services,
                                           QWidget* page)
    : QMenu(page)
    , m_store(store)
    , m_services(std::move(services))
    , m_page(page)
{
    setObjectName(QStringLiteral("work-organization-menu"));
    for (const Order& order : shown)
        m_shownIds.append(order.id);
    for (const WorkOrganizationEntry entry : workOrganizationEntries(store)) {
        QAction* action = addAction(workOrganizationEntryText(entry));
        action->setObjectName(QStringLiteral("work-organization-") + workOrganizationEntryKey(entry));
        // The entry is captured by value because the loop variable is gone when the action fires.
        connect(action, &QAction::triggered, this, [this, entry] { open(entry); });
    }
}

void WorkOrganizationMenu::open(WorkOrganizationEntry entry)
{
    // A QPointer turns null once the page is destroyed, and the choice then does nothing.
    QWidget* page = m_page.data();
    if (!page)
        return;
    switch (entry) {
    case WorkOrganizationEntry::blockers:
        // The screen takes its own copy of the services and the page as its window, because the
        // menu may be deleted as soon as it closes.
        startDetached(showOverlayPage(new ReleaseReviewScreen(m_store, m_services, page)), page);
        return;
    case WorkOrganizationEntry::bulk:
        startDetached(showOverlayPage(new BulkOrderActionsSheet(m_store, m_shownIds, m_services.labels, page)), page);
        return;
    case WorkOrganizationEntry::policy:
        startDetached(showReleaseRulesSheet(page, m_store), page);
        return;
    }
}

void showWorkOrganizationMenu(QWidget* page, QWidget* anchor, AppStore& store, const QList<Order>& shown,
                              WorkOrganizationServices services)
{
    auto* menu = new WorkOrganizationMenu(store, shown, std::move(services), page);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Without an anchor the menu opens at the page's top left corner.
    const QPoint under = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : page->mapToGlobal(QPoint());
    menu->popup(under);
}

} // namespace tinctoria
