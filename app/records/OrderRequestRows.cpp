/*
 * Turns an order into the column map sent to the backend. orderIntakeRow writes identity,
 * customer, status and dates, then lets putWorkAndPricingColumns add the work and pricing part to
 * the same map. The small helpers settle how a missing value is sent: the key stays in the row and
 * holds null.
 */
#include "records/OrderRequestRows.h"

namespace tinctoria {

// Only an absent text becomes null; a present but empty one is sent as an empty string.
Json nullableText(const std::optional<QString>& text) { return text ? Json(json::utf8(*text)) : Json(); }

Json utcIsoOrNull(const std::optional<Instant>& instant)
{
    return instant ? Json(json::utf8(instant->toUtc().toIso())) : Json();
}

// Adds to the caller's map in place and overwrites columns already there. Every column is written
// whatever the flags say, so a service that is switched off goes out as an explicit false with its
// prices and modes still beside it.
void putWorkAndPricingColumns(Json& row, const Order& order)
{
    row["requires_sandblasting"] = order.requiresSandblasting;
    row["sandblasting_price_per_m2"] = order.sandblastingPricePerM2;
    row["sandblasting_billing_mode"] = json::utf8(order.sandblastingBillingMode);
    row["sandblasting_hourly_rate"] = order.sandblastingHourlyRate;
    row["sandblasting_hours"] = order.sandblastingHours;
    row["requires_surface_preparation"] = order.requiresSurfacePreparation;
    row["surface_preparation_billing_mode"] = json::utf8(order.surfacePreparationBillingMode);
    row["surface_preparation_price_per_m2"] = order.surfacePreparationPricePerM2;
    row["surface_preparation_hourly_rate"] = order.surfacePreparationHourlyRate;
    row["surface_preparation_hours"] = order.surfacePreparationHours;
    row["painting_price_per_m2"] = order.paintingPricePerM2;
    row["painting_billing_mode"] = json::utf8(order.paintingBillingMode);
    row["painting_price_per_item"] = order.paintingPricePerItem;
    row["add_vat"] = order.addVat;
    row["revenue_gross"] = order.revenueGross;
    row["requires_primer"] = order.requiresPrimer;
    row["primer_price_per_m2"] = order.primerPricePerM2;
    row["primer_billing_mode"] = json::utf8(order.primerBillingMode);
    row["primer_price_per_item"] = order.primerPricePerItem;
    row["requires_topcoat"] = order.requiresTopcoat;
    row["requires_clearcoat"] = order.requiresClearcoat;
    row["clearcoat_price_per_m2"] = order.clearcoatPricePerM2;
    row["clearcoat_billing_mode"] = json::utf8(order.clearcoatBillingMode);
    row["clearcoat_price_per_item"] = order.clearcoatPricePerItem;
    row["clearcoat_powder_id"] = nullableText(order.clearcoatPowderId);
    row["clearcoat_powder_kg"] = order.clearcoatPowderKg;
}

// The internal and walk-in tests win over the stored customerId, so an id left in such an order is
// not sent. A walk-in's name and phone travel in their own columns.
Json customerIdColumn(const Order& order)
{
    return order.isInternal || order.isWalkIn() ? Json() : Json(json::utf8(order.customerId));
}

Json orderIntakeRow(const Order& order, const QString& companyId)
{
    Json row = Json::object();
    // Unlike OrderItem::toRow, which makes up a missing id, this sends the order's id as it
    // stands, so it must be set beforehand.
    row["id"] = json::utf8(order.id);
    row["company_id"] = json::utf8(companyId);
    row["customer_id"] = customerIdColumn(order);
    row["walk_in_name"] = json::utf8(order.walkInName);
    row["walk_in_phone"] = json::utf8(order.walkInPhone);
    row["is_internal"] = order.isInternal;
    row["is_wheel_renovation"] = order.isWheelRenovation;
    row["requires_stripping"] = order.requiresStripping;
    row["requires_cnc_turning"] = order.requiresCncTurning;
    row["order_number"] = json::utf8(order.number);
    row["status"] = json::utf8(name(order.status));
    row["accepted_by_name"] = json::utf8(order.acceptedByName);
    row["weight_kg"] = json::value(order.weightKg);
    // The time of receipt is always sent, while the due date below may be null.
    row["received_at"] = json::utf8(order.receivedAt.toUtc().toIso());
    row["due_at"] = utcIsoOrNull(order.dueAt);
    row["internal_notes"] = json::utf8(order.notes);
    putWorkAndPricingColumns(row, order);
    return row;
}

} // namespace tinctoria
