#pragma once
// Who may change an order from its card: the stage, the edit dialog, the payment and the settlement.

#include <QString>

#include <optional>

namespace tinctoria {

struct Order;
struct WorkshopData;

namespace rules {

struct OrderChangeRights {
    bool owner = false;
    bool canEditOrders = false;
    bool canManageInternalProduction = false;
    bool canViewPrices = false;
};

OrderChangeRights orderChangeRightsOf(const WorkshopData& data);

// Order editing, and internal production for an internal order; the owner always. None when allowed.
std::optional<QString> orderChangeRefusal(const Order& order, const OrderChangeRights& rights);
// What orderChangeRefusal asks, and the prices right for the order's money (payment, settlement).
std::optional<QString> orderMoneyRefusal(const Order& order, const OrderChangeRights& rights);

} // namespace rules
} // namespace tinctoria
