/*
 * Gathers the member's rights from the store into one plain value, so that building cards needs no
 * further store access for them.
 */
#include "orders/OrderCardRights.h"

#include "store/AppStore.h"

namespace tinctoria {

OrderCardRights OrderCardRights::of(const AppStore& store)
{
    const WorkshopData& data = store.data();
    OrderCardRights rights;
    rights.canViewPrices = data.isOwner() || data.canViewPrices;
    rights.canEditOrders = data.canEditOrders;
    rights.canManageEmployees = store.mayManageEmployees();
    rights.canAccessInternalProduction = store.canAccessInternalProduction();
    // An empty id counts as no company.
    rights.companyKnown = data.companyId.has_value() && !data.companyId->isEmpty();
    return rights;
}

} // namespace tinctoria
