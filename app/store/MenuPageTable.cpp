/*
 * Builds the main menu from one fixed table: a page is listed when the member's rights allow it
 * and the menu preferences leave it visible.
 */
#include "store/MenuPageTable.h"

namespace tinctoria {

QList<MenuPage> menuPageTable(const MenuPageFacts& facts)
{
    struct Row {
        int id;
        QString label;
        bool present;
    };
    // Row order sets the menu order and is independent of the ids; preferences are looked up by
    // id, so a moved row must keep its number.
    const Row rows[] = {
        {0, QStringLiteral("Start"), true},
        {16, facts.mayManageEmployees ? QStringLiteral("Zadania zespołu") : QStringLiteral("Moje zadania"), true},
        {2, QStringLiteral("Klienci"), facts.canManageCustomers},
        {1, QStringLiteral("Zlecenia"), true},
        {11, QStringLiteral("Produkcja własna"), facts.canManageInternalProduction},
        {15, QStringLiteral("Montaże"), facts.canAccessInternalProduction},
        {13, QStringLiteral("Centrum produkcji"), facts.isOwner || facts.canReadProductionRecords},
        {3, QStringLiteral("Farby"), facts.canManageInventory},
        {14, QStringLiteral("Asystent AI"),
         facts.hasCompany && (facts.isOwner || facts.canEditOrders || facts.canViewStatistics)},
        {10, QStringLiteral("Dostawcy"), facts.canManageInventory},
        {4, QStringLiteral("Aplikatory"), facts.canManageInventory},
        {12, QStringLiteral("Błędy malowania"), facts.isOwner || facts.canManageInventory},
        {5, QStringLiteral("Statystyki"), facts.canViewStatistics},
        {9, QStringLiteral("Faktury"), facts.isOwner},
        {7, QStringLiteral("Pomoc"), true},
        {6, QStringLiteral("Konto"), true},
    };
    QList<MenuPage> pages;
    // Both tests must pass, so a preference cannot bring back a page the rights exclude. With only
    // canManageInventory set, pages 3, 10, 4 and 12 join 0, 16, 1, 7 and 6 before preferences are
    // applied.
    for (const Row& row : rows) {
        if (row.present && facts.menuPreferences.isPageVisible(row.id))
            pages.append({row.id, row.label});
    }
    return pages;
}

} // namespace tinctoria
