// Which main-menu pages the member may open: the one answer every screen asks before offering a page.

#include "store/AppStore.h"

#include "store/ProductionStore.h"

namespace tinctoria {

// Gathers the member's rights, the company's state and the menu preferences into one set of facts
// and leaves the choice of pages to menuPageTable. visibleMenuPages reduces the same list to ids
// in the same order, so the two answers agree.
QList<MenuPage> AppStore::menuPages() const
{
    MenuPageFacts facts;
    facts.isOwner = isOwner();
    facts.hasCompany = m_data.companyId.has_value();
    facts.mayManageEmployees = mayManageEmployees();
    facts.canManageCustomers = m_data.canManageCustomers;
    facts.canManageInventory = m_data.canManageInventory;
    facts.canEditOrders = m_data.canEditOrders;
    facts.canViewStatistics = m_data.canViewStatistics;
    facts.canManageInternalProduction = m_data.canManageInternalProduction;
    facts.canAccessInternalProduction = canAccessInternalProduction();
    // The pointer is tested first: a production workspace that was not created yet counts as
    // unreadable, and asking for the menu does not create it.
    facts.canReadProductionRecords = m_productionWorkspace && m_productionWorkspace->canRead();
    facts.menuPreferences = m_data.menuPreferences;
    return menuPageTable(facts);
}

QList<int> AppStore::visibleMenuPages() const
{
    QList<int> ids;
    for (const MenuPage& page : menuPages())
        ids.append(page.id);
    return ids;
}

} // namespace tinctoria
