#pragma once
// The columns of an order as the backend's order functions take them.

#include "base/Instant.h"
#include "base/Json.h"
#include "records/Order.h"

#include <optional>

namespace tinctoria {

Json nullableText(const std::optional<QString>& text);
// Instants go to the backend in UTC, whatever zone the record holds them in.
Json utcIsoOrNull(const std::optional<Instant>& instant);
// Whom the order is for: the customer, or none for internal and walk-in orders.
Json customerIdColumn(const Order& order);
// The work and pricing columns, the same in a new order and in an edit of a held one; they come last in both rows.
void putWorkAndPricingColumns(Json& row, const Order& order);
// The columns of a new order as the intake function takes them; costs and payment are left to the backend's defaults.
Json orderIntakeRow(const Order& order, const QString& companyId);

} // namespace tinctoria
