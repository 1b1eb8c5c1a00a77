/*
 * Copies the member's rights out of the workshop data, then answers an order change with a refusal
 * text or none; the money check builds on the edit check.
 */
#include "store/OrderChangeRights.h"

#include "records/Order.h"
#include "store/Texts.h"
#include "store/WorkshopData.h"

namespace tinctoria::rules {

OrderChangeRights orderChangeRightsOf(const WorkshopData& data)
{
    OrderChangeRights rights;
    rights.owner = data.isOwner();
    rights.canEditOrders = data.canEditOrders;
    rights.canManageInternalProduction = data.canManageInternalProduction;
    rights.canViewPrices = data.canViewPrices;
    return rights;
}

std::optional<QString> orderChangeRefusal(const Order& order, const OrderChangeRights& rights)
{
    if (rights.owner)
        return std::nullopt;
    if (!rights.canEditOrders)
        return texts::orderEditDenied;
    // An internal order needs both rights: canManageInternalProduction without canEditOrders has
    // already been refused above.
    if (order.isInternal && !rights.canManageInternalProduction)
        return texts::internalProductionDenied;
    return std::nullopt;
}

std::optional<QString> orderMoneyRefusal(const Order& order, const OrderChangeRights& rights)
{
    if (std::optional<QString> refusal = orderChangeRefusal(order, rights))
        return refusal;
    // An owner also gets here, since orderChangeRefusal gives them no refusal, so the price right
    // needs its own owner exemption.
    if (!rights.owner && !rights.canViewPrices)
        return texts::orderMoneyDenied;
    return std::nullopt;
}

} // namespace tinctoria::rules
