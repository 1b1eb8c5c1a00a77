#pragma once

namespace tinctoria {

class AppStore;

// What the signed-in member may see and do on an order card, read from the store once per build of a list.
struct OrderCardRights {
    bool canViewPrices = false; // the owner, or the price right
    bool canEditOrders = false;
    bool canManageEmployees = false;          // offers "Przydziel pracownika"
    bool canAccessInternalProduction = false; // shows the installation tile of own-production orders
    bool companyKnown = false;                // "Kod QR" needs the company's id

    bool operator==(const OrderCardRights&) const = default;

    static OrderCardRights of(const AppStore& store);
};

} // namespace tinctoria
