#pragma once
// The lines the order details show, worked out without a screen.

#include "records/Customer.h"
#include "records/Order.h"
#include "records/OrderItem.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

// The customer's name, "Nieznany klient" without one, or "Produkcja własna • bez rozliczenia" for own production.
QString orderDetailsCustomerLine(const Order& order, const std::optional<Customer>& customer);

// One line per priced extra service (surface preparation, sandblasting, clear coat, primer, in this order); none
// for a wheel order or for a member who may not see prices.
QStringList orderServiceLines(const Order& order, bool canViewPrices);

// "<quantity> szt. • <area> m² • <RAL>", the area left out for a wheel order.
QString orderElementSubtitle(const OrderItem& item, bool wheelOrder);

} // namespace tinctoria
