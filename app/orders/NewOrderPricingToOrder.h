#pragma once
// The pricing of a new order as the saved order carries it: prices of the chosen modes, services, layers with their
// stock paints and planned kilograms (the top coat's is the reservation the creation sends), the paint cost and
// the gross value.

#include "orders/NewOrderPricing.h"
#include "records/Order.h"
#include "records/Powder.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

// Every price and the hours of an "hour" service must be empty or a number of at least 0; the text when one is
// not.
std::optional<QString> checkPricingAmounts(const NewOrderPricing& pricing);

// Writes the pricing onto an order whose quantity and area are already its totals. Only the price of the chosen
// mode is kept (the other is 0), hours only per hour, nothing for a service that is off; a wheel renovation keeps
// its one painting price. A layer keeps its paint only while it is required and the paint is in stock; its kg is
// the order's planned quantity then, else 0. The colour is the trimmed text or "Kolor do ustalenia". Sets
// powderCost and revenueGross (net + VAT in grosze).
void applyPricingToOrder(const NewOrderPricing& pricing, const QList<Powder>& powders, const PaintNorms& norms,
                         Order& order);

} // namespace tinctoria
