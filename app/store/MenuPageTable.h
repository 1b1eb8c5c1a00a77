#pragma once

#include "records/MenuPreferences.h"

#include <QList>
#include <QString>

namespace tinctoria {

// The member's rights and the company's choices that decide which main-menu pages exist.
struct MenuPageFacts {
    bool isOwner = false;
    bool hasCompany = false;
    bool mayManageEmployees = false;
    bool canManageCustomers = false;
    bool canManageInventory = false;
    bool canEditOrders = false;
    bool canViewStatistics = false;
    bool canManageInternalProduction = false;
    bool canAccessInternalProduction = false;
    bool canReadProductionRecords = false;
    MenuPreferences menuPreferences;
};

// One page of the main menu: its id (0 to 16, no 8) and its label.
struct MenuPage {
    int id = 0;
    QString label;

    bool operator==(const MenuPage&) const = default;
};

// The pages the member may open, in menu order, without the ones the company hid. "Start" (0) is always first.
QList<MenuPage> menuPageTable(const MenuPageFacts& facts);

} // namespace tinctoria
