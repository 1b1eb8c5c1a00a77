/*
 * Reads, writes, changes and evaluates workshop orders. One reader serves both the backend row and
 * the local map; a row has its summary (name, quantity, area, colours) computed from its items,
 * while the local map supplies a stored one. copyWith() applies a set of optional changes to a
 * copy and recomputes that summary when the items change. The evaluation methods then use the
 * summary and the billing modes to tell whether a quote can be priced, how much is billed and what
 * is still owed.
 */
#include "records/Order.h"

#include "base/MoneyUnits.h"

#include <algorithm>

namespace tinctoria {

namespace {

// Totals over an order's items, shared by the row reader and copyWith() so that both derive them
// alike.
struct ItemSummary {
    qint64 quantity = 0;
    double areaM2 = 0.0;
    QString ralColor;
};

// Adds up pieces and areas and joins the distinct colours in order of first appearance. An item's
// area is added as it stands, not multiplied by its quantity: 2 pieces with 1.5 m² in 9005, 3 with
// 0.5 m² in 9005 and 1 with 2.0 m² in 7016 give 6 pieces, 4.0 m² and "9005, 7016". An empty list
// gives zeros and an empty text.
ItemSummary summarize(const QList<OrderItem>& items)
{
    ItemSummary summary;
    QStringList colors;
    for (const OrderItem& item : items) {
        summary.quantity += item.quantity;
        summary.areaM2 += item.areaM2;
        // The comparison is exact, so two spellings of one colour are listed separately.
        if (!item.ralColor.isEmpty() && !colors.contains(item.ralColor))
            colors.push_back(item.ralColor);
    }
    summary.ralColor = colors.join(QStringLiteral(", "));
    return summary;
}

// The short description of two or more items: "<first name> i <n−1> więcej".
QString severalItemsName(const QList<OrderItem>& items)
{
    // Callers make sure of at least two items, as first() needs a non-empty list. Three items
    // starting with "Brama" give "Brama i 2 więcej".
    return items.first().name + QStringLiteral(" i ") + QString::number(items.size() - 1) + QStringLiteral(" więcej");
}

// A list under `key`: missing or null gives none; anything but a list fails.
const Json* optList(const Json& map, std::string_view key)
{
    if (!json::has(map, key))
        return nullptr;
    const Json& value = map.at(key);
    if (!value.is_array())
        throw FormatError(QStringLiteral("Pole \"") + QString::fromUtf8(key.data(), qsizetype(key.size()))
                          + QStringLiteral("\": oczekiwano listy"));
    // The pointer refers into `map` and is valid just as long as that value lives unchanged.
    return &value;
}

// The backend row and the local map carry the same fields under different key styles; only the summary,
// customerId, the list readers and the zones of two dates differ.
Order readOrder(const Json& map, bool row)
{
    json::requireMap(map, "orders");
    const auto key = [row](std::string_view rowKey, std::string_view jsonKey) { return row ? rowKey : jsonKey; };
    Order o;
    o.id = json::requireString(map, "id");
    o.number = json::requireString(map, key("order_number", "number"));
    // A row without a customer gives an empty id, which isWalkIn() relies on; the local map has to
    // carry the key.
    o.customerId = row ? json::optString(map, "customer_id") : json::requireString(map, "customerId");
    o.walkInName = json::optString(map, key("walk_in_name", "walkInName"));
    o.walkInPhone = json::optString(map, key("walk_in_phone", "walkInPhone"));

    if (const Json* items = optList(map, key("order_items", "items"))) {
        // Items have a separate reader for each layout, while the measurements below use one form
        // in both.
        for (const Json& item : *items)
            o.items.push_back(row ? OrderItem::fromRow(item) : OrderItem::fromJson(item));
    }
    if (row) {
        const ItemSummary summary = summarize(o.items);
        // Three cases: no items give the general word "Elementy", one item gives its own name,
        // more give the first name and a count. This must run after the items are read.
        o.itemName = o.items.size() >= 2 ? severalItemsName(o.items)
                                         : (o.items.isEmpty() ? QStringLiteral("Elementy") : o.items.first().name);
        o.quantity = summary.quantity;
        o.areaM2 = summary.areaM2;
        o.ralColor = summary.ralColor;
    } else {
        // The stored summary is taken over without comparing it with the items. That keeps a
        // description which copyWith() preserved when the item list became empty.
        o.itemName = json::requireString(map, "itemName");
        o.quantity = json::requireInt(map, "quantity");
        o.areaM2 = json::requireNumber(map, "areaM2");
        o.ralColor = json::requireString(map, "ralColor");
    }
    if (const Json* measurements = optList(map, key("coating_measurements", "coatingMeasurements"))) {
        for (const Json& measurement : *measurements)
            o.coatingMeasurements.push_back(CoatingMeasurement::fromJson(measurement));
    }

    // The backend sends zoned times; due and collection moments are shown as local wall-clock times, while the
    // reception time and the payment date (a bare calendar date in the backend) keep the zone they came with.
    const auto local = [row](std::optional<Instant> value) {
        // An absent time stays absent, and times from the local map pass through unchanged.
        return row && value ? std::optional<Instant>(value->toLocal()) : value;
    };
    o.receivedAt = json::requireInstant(map, key("received_at", "receivedAt"));
    o.dueAt = local(json::optInstant(map, key("due_at", "dueAt")));
    o.collectedAt = local(json::optInstant(map, key("collected_at", "collectedAt")));
    o.paymentDueAt = json::optInstant(map, key("payment_due_at", "paymentDueAt"));

    // The temporary string lives until the end of the statement, long enough for the view. A
    // missing status is an error, but an unknown one reads as accepted.
    o.status = orderStatusFromText(QStringView(json::requireString(map, "status")));
    o.isInternal = json::optBool(map, key("is_internal", "isInternal"));
    o.isWheelRenovation = json::optBool(map, key("is_wheel_renovation", "isWheelRenovation"));
    o.requiresStripping = json::optBool(map, key("requires_stripping", "requiresStripping"));
    o.requiresCncTurning = json::optBool(map, key("requires_cnc_turning", "requiresCncTurning"));
    o.acceptedByName = json::optString(map, key("accepted_by_name", "acceptedByName"));
    // Stays empty when no weight is given, so an unknown weight remains distinct from 0 kg.
    o.weightKg = json::optNullableNumber(map, key("weight_kg", "weightKg"));
    // Here the keys differ in wording as well as style, as with order_number and number.
    o.notes = json::optString(map, key("internal_notes", "notes"));
    o.revenueGross = json::optNumber(map, key("revenue_gross", "revenueGross"));
    o.paintingPricePerM2 = json::optNumber(map, key("painting_price_per_m2", "paintingPricePerM2"));
    // The field's current value is passed as the fallback, so the default set in the struct
    // applies and is not repeated here. The other billing modes, the fuel unit and the payment
    // status work the same way.
    o.paintingBillingMode =
        json::optString(map, key("painting_billing_mode", "paintingBillingMode"), o.paintingBillingMode);
    o.paintingPricePerItem = json::optNumber(map, key("painting_price_per_item", "paintingPricePerItem"));
    o.addVat = json::optBool(map, key("add_vat", "addVat"));
    o.fuelUsed = json::optNumber(map, key("fuel_used", "fuelUsed"));
    o.fuelUnit = json::optString(map, key("fuel_unit", "fuelUnit"), o.fuelUnit);
    o.powderCost = json::optNumber(map, key("powder_cost", "powderCost"));
    o.energyCost = json::optNumber(map, key("energy_cost", "energyCost"));
    o.laborCost = json::optNumber(map, key("labor_cost", "laborCost"));
    o.otherCost = json::optNumber(map, key("other_cost", "otherCost"));
    o.amountPaid = json::optNumber(map, key("amount_paid", "amountPaid"));
    o.paymentStatus = json::optString(map, key("payment_status", "paymentStatus"), o.paymentStatus);
    o.requiresSandblasting = json::optBool(map, key("requires_sandblasting", "requiresSandblasting"));
    o.sandblastingPricePerM2 = json::optNumber(map, key("sandblasting_price_per_m2", "sandblastingPricePerM2"));
    o.sandblastingBillingMode =
        json::optString(map, key("sandblasting_billing_mode", "sandblastingBillingMode"), o.sandblastingBillingMode);
    o.sandblastingHourlyRate = json::optNumber(map, key("sandblasting_hourly_rate", "sandblastingHourlyRate"));
    o.sandblastingHours = json::optNumber(map, key("sandblasting_hours", "sandblastingHours"));
    o.requiresSurfacePreparation =
        json::optBool(map, key("requires_surface_preparation", "requiresSurfacePreparation"));
    o.surfacePreparationBillingMode = json::optString(
        map, key("surface_preparation_billing_mode", "surfacePreparationBillingMode"), o.surfacePreparationBillingMode);
    o.surfacePreparationPricePerM2 =
        json::optNumber(map, key("surface_preparation_price_per_m2", "surfacePreparationPricePerM2"));
    o.surfacePreparationHourlyRate =
        json::optNumber(map, key("surface_preparation_hourly_rate", "surfacePreparationHourlyRate"));
    o.surfacePreparationHours = json::optNumber(map, key("surface_preparation_hours", "surfacePreparationHours"));
    o.requiresPrimer = json::optBool(map, key("requires_primer", "requiresPrimer"));
    o.primerPricePerM2 = json::optNumber(map, key("primer_price_per_m2", "primerPricePerM2"));
    o.primerBillingMode = json::optString(map, key("primer_billing_mode", "primerBillingMode"), o.primerBillingMode);
    o.primerPricePerItem = json::optNumber(map, key("primer_price_per_item", "primerPricePerItem"));
    o.primerPowderId = json::optNullableString(map, key("primer_powder_id", "primerPowderId"));
    o.primerPowderKg = json::optNumber(map, key("primer_powder_kg", "primerPowderKg"));
    // The one flag here with an explicit fallback of true: an order that does not mention a
    // topcoat counts as having one.
    o.requiresTopcoat = json::optBool(map, key("requires_topcoat", "requiresTopcoat"), true);
    o.requiresClearcoat = json::optBool(map, key("requires_clearcoat", "requiresClearcoat"));
    o.clearcoatPricePerM2 = json::optNumber(map, key("clearcoat_price_per_m2", "clearcoatPricePerM2"));
    o.clearcoatBillingMode =
        json::optString(map, key("clearcoat_billing_mode", "clearcoatBillingMode"), o.clearcoatBillingMode);
    o.clearcoatPricePerItem = json::optNumber(map, key("clearcoat_price_per_item", "clearcoatPricePerItem"));
    o.clearcoatPowderId = json::optNullableString(map, key("clearcoat_powder_id", "clearcoatPowderId"));
    o.clearcoatPowderKg = json::optNumber(map, key("clearcoat_powder_kg", "clearcoatPowderKg"));
    o.reservedPowderId = json::optNullableString(map, key("reserved_powder_id", "reservedPowderId"));
    o.reservedPowderKg = json::optNumber(map, key("reserved_powder_kg", "reservedPowderKg"));
    return o;
}

// An empty change means "leave as is", so a field can be set to 0, false or an empty text but is
// not touched by omission.
template<typename T>
void take(T& field, const std::optional<T>& change)
{
    if (change)
        field = *change;
}

// For fields that may be empty themselves an absent change cannot also mean "empty", hence the
// separate flag. Clearing wins when both a flag and a new value are given.
template<typename T>
void take(std::optional<T>& field, const std::optional<T>& change, bool clear)
{
    if (clear)
        field.reset();
    else if (change)
        field = change;
}

// The test shared by painting, primer and clear coat: the price the mode bills by must be positive, and an
// area-billed line needs a complete area.
bool isLineIncomplete(const Order& order, const QString& mode, double pricePerItem, double pricePerM2)
{
    // Modes other than "item" are priced by the square metre rate, but just "m2" also demands a
    // complete area. With mode "item", a price of 25.0 and no area the line is complete; with "m2"
    // and the same rate it is not.
    const double price = mode == u"item" ? pricePerItem : pricePerM2;
    if (price <= 0.0)
        return true;
    return mode == u"m2" && order.isAreaIncomplete();
}

// Sandblasting and surface preparation: billed by the hour or, in any other mode, by area.
bool isServiceIncomplete(const Order& order, const QString& mode, double hourlyRate, double hours, double pricePerM2)
{
    // Hourly work needs both a rate and a number of hours and ignores the area, so 80.0 an hour
    // for 2 hours is complete on an order without measured items.
    if (mode == u"hour")
        return hourlyRate <= 0.0 || hours <= 0.0;
    return pricePerM2 <= 0.0 || order.isAreaIncomplete();
}

} // namespace

Order Order::fromRow(const Json& row) { return readOrder(row, true); }

Order Order::fromJson(const Json& map) { return readOrder(map, false); }

Json Order::toJson() const
{
    const auto text = [](const QString& value) { return json::value(value); };
    Json measurements = Json::array();
    for (const CoatingMeasurement& measurement : coatingMeasurements)
        measurements.push_back(measurement.toJson());
    Json itemMaps = Json::array();
    for (const OrderItem& item : items)
        itemMaps.push_back(item.toJson());

    // The count equals the number of keys added below. The names must match the camelCase keys in
    // readOrder(), since a mistyped optional key would be read back as its default without an
    // error.
    json::MapBuilder out(61);
    out.add("id", text(id));
    out.add("number", text(number));
    out.add("customerId", text(customerId));
    out.add("walkInName", text(walkInName));
    out.add("walkInPhone", text(walkInPhone));
    // The summary is written although it can be computed from the items, because fromJson()
    // requires these four fields.
    out.add("itemName", text(itemName));
    out.add("quantity", quantity);
    out.add("areaM2", areaM2);
    out.add("ralColor", text(ralColor));
    out.add("receivedAt", text(receivedAt.toIso()));
    // Older stage names are not preserved: an order read with "quality" is held as painted and
    // written as "painted".
    out.add("status", text(name(status)));
    out.add("isInternal", isInternal);
    out.add("isWheelRenovation", isWheelRenovation);
    out.add("requiresStripping", requiresStripping);
    out.add("requiresCncTurning", requiresCncTurning);
    // Built beforehand and moved in, so `measurements` must not be used after this point; the same
    // goes for `itemMaps`.
    out.add("coatingMeasurements", std::move(measurements));
    out.add("acceptedByName", text(acceptedByName));
    out.add("weightKg", json::value(weightKg));
    out.add("notes", text(notes));
    out.add("items", std::move(itemMaps));
    out.add("dueAt", json::value(dueAt));
    out.add("collectedAt", json::value(collectedAt));
    out.add("revenueGross", revenueGross);
    out.add("paintingPricePerM2", paintingPricePerM2);
    out.add("paintingBillingMode", text(paintingBillingMode));
    out.add("paintingPricePerItem", paintingPricePerItem);
    out.add("addVat", addVat);
    out.add("fuelUsed", fuelUsed);
    out.add("fuelUnit", text(fuelUnit));
    out.add("powderCost", powderCost);
    out.add("energyCost", energyCost);
    out.add("laborCost", laborCost);
    out.add("otherCost", otherCost);
    out.add("amountPaid", amountPaid);
    out.add("paymentStatus", text(paymentStatus));
    out.add("paymentDueAt", json::value(paymentDueAt));
    out.add("requiresSandblasting", requiresSandblasting);
    out.add("sandblastingPricePerM2", sandblastingPricePerM2);
    out.add("sandblastingBillingMode", text(sandblastingBillingMode));
    out.add("sandblastingHourlyRate", sandblastingHourlyRate);
    out.add("sandblastingHours", sandblastingHours);
    out.add("requiresSurfacePreparation", requiresSurfacePreparation);
    out.add("surfacePreparationBillingMode", text(surfacePreparationBillingMode));
    out.add("surfacePreparationPricePerM2", surfacePreparationPricePerM2);
    out.add("surfacePreparationHourlyRate", surfacePreparationHourlyRate);
    out.add("surfacePreparationHours", surfacePreparationHours);
    out.add("requiresPrimer", requiresPrimer);
    out.add("primerPricePerM2", primerPricePerM2);
    out.add("primerBillingMode", text(primerBillingMode));
    out.add("primerPricePerItem", primerPricePerItem);
    out.add("primerPowderId", json::value(primerPowderId));
    out.add("primerPowderKg", primerPowderKg);
    out.add("requiresTopcoat", requiresTopcoat);
    out.add("requiresClearcoat", requiresClearcoat);
    out.add("clearcoatPricePerM2", clearcoatPricePerM2);
    out.add("clearcoatBillingMode", text(clearcoatBillingMode));
    out.add("clearcoatPricePerItem", clearcoatPricePerItem);
    out.add("clearcoatPowderId", json::value(clearcoatPowderId));
    out.add("clearcoatPowderKg", clearcoatPowderKg);
    out.add("reservedPowderId", json::value(reservedPowderId));
    out.add("reservedPowderKg", reservedPowderKg);
    return out.take();
}

// Starts from a full copy, so whatever is not listed below carries over. The id, reception time,
// internal and wheel flags, accepting person and fuel data have no entry and cannot be changed
// this way.
Order Order::copyWith(const Changes& c) const
{
    Order o = *this;
    take(o.number, c.number);
    take(o.customerId, c.customerId);
    take(o.walkInName, c.walkInName);
    take(o.walkInPhone, c.walkInPhone);
    // Replacing the items also replaces the summary, which keeps the two in step; the summary has
    // no change entries of its own.
    if (c.items) {
        o.items = *c.items;
        // An empty list keeps the old description: there is nothing better to say about the order.
        if (o.items.size() == 1)
            o.itemName = o.items.first().name;
        else if (o.items.size() >= 2)
            o.itemName = severalItemsName(o.items);
        // Runs for an empty list too: quantity and area fall to 0 and the colours to an empty
        // text, while the old name stays.
        const ItemSummary summary = summarize(o.items);
        o.quantity = summary.quantity;
        o.areaM2 = summary.areaM2;
        o.ralColor = summary.ralColor;
    }
    take(o.status, c.status);
    take(o.requiresStripping, c.requiresStripping);
    take(o.requiresCncTurning, c.requiresCncTurning);
    // The last argument empties the field: with clearWeight set, a weight given in the same change
    // is ignored.
    take(o.weightKg, c.weightKg, c.clearWeight);
    take(o.notes, c.notes);
    take(o.coatingMeasurements, c.coatingMeasurements);
    // The constant false means a due date can be moved here but not removed.
    take(o.dueAt, c.dueAt, false);
    take(o.collectedAt, c.collectedAt, c.clearCollectedAt);
    // Money fields are copied one by one and nothing is recalculated. A caller who changes a
    // price, a cost or the amount paid has to supply the matching gross revenue and payment status
    // in the same change.
    take(o.revenueGross, c.revenueGross);
    take(o.paintingPricePerM2, c.paintingPricePerM2);
    take(o.paintingBillingMode, c.paintingBillingMode);
    take(o.paintingPricePerItem, c.paintingPricePerItem);
    take(o.addVat, c.addVat);
    take(o.powderCost, c.powderCost);
    take(o.energyCost, c.energyCost);
    take(o.laborCost, c.laborCost);
    take(o.otherCost, c.otherCost);
    take(o.amountPaid, c.amountPaid);
    take(o.paymentStatus, c.paymentStatus);
    take(o.paymentDueAt, c.paymentDueAt, c.clearPaymentDueAt);
    take(o.requiresSandblasting, c.requiresSandblasting);
    take(o.sandblastingPricePerM2, c.sandblastingPricePerM2);
    take(o.sandblastingBillingMode, c.sandblastingBillingMode);
    take(o.sandblastingHourlyRate, c.sandblastingHourlyRate);
    take(o.sandblastingHours, c.sandblastingHours);
    take(o.requiresSurfacePreparation, c.requiresSurfacePreparation);
    take(o.surfacePreparationBillingMode, c.surfacePreparationBillingMode);
    take(o.surfacePreparationPricePerM2, c.surfacePreparationPricePerM2);
    take(o.surfacePreparationHourlyRate, c.surfacePreparationHourlyRate);
    take(o.surfacePreparationHours, c.surfacePreparationHours);
    take(o.requiresPrimer, c.requiresPrimer);
    take(o.primerPricePerM2, c.primerPricePerM2);
    take(o.primerBillingMode, c.primerBillingMode);
    take(o.primerPricePerItem, c.primerPricePerItem);
    // Clearing the powder leaves its kilograms as they are; the amount on the next line is a
    // separate change. The clear coat and reserved powders behave alike.
    take(o.primerPowderId, c.primerPowderId, c.clearPrimerPowder);
    take(o.primerPowderKg, c.primerPowderKg);
    take(o.requiresTopcoat, c.requiresTopcoat);
    take(o.requiresClearcoat, c.requiresClearcoat);
    take(o.clearcoatPricePerM2, c.clearcoatPricePerM2);
    take(o.clearcoatBillingMode, c.clearcoatBillingMode);
    take(o.clearcoatPricePerItem, c.clearcoatPricePerItem);
    take(o.clearcoatPowderId, c.clearcoatPowderId, c.clearClearcoatPowder);
    take(o.clearcoatPowderKg, c.clearcoatPowderKg);
    take(o.reservedPowderId, c.reservedPowderId, c.clearReservedPowder);
    take(o.reservedPowderKg, c.reservedPowderKg);
    return o;
}

// A walk-in is known by name alone. Internal orders are excluded first, and an order with neither
// customer nor name is not a walk-in.
bool Order::isWalkIn() const { return !isInternal && customerId.isEmpty() && !walkInName.isEmpty(); }

bool Order::isAreaIncomplete() const
{
    if (areaM2 <= 0.0)
        return true;
    return std::any_of(items.cbegin(), items.cend(), [](const OrderItem& item) { return item.areaM2 <= 0.0; });
}

// Tells whether a price needed for the quote is missing. The order of the tests matters: internal
// orders are not quoted at all, and wheel renovation is settled before the area rules that do not
// apply to it.
bool Order::isQuoteIncomplete() const
{
    if (isInternal)
        return false;
    // Wheels need just a positive price per item, whatever the billing mode; the extra services
    // below are not looked at.
    if (isWheelRenovation)
        return paintingPricePerItem <= 0.0;
    // Painting is tested without a flag, even when requiresTopcoat is false, whereas the following
    // lines count just when requested.
    if (isLineIncomplete(*this, paintingBillingMode, paintingPricePerItem, paintingPricePerM2))
        return true;
    if (requiresPrimer && isLineIncomplete(*this, primerBillingMode, primerPricePerItem, primerPricePerM2))
        return true;
    if (requiresClearcoat && isLineIncomplete(*this, clearcoatBillingMode, clearcoatPricePerItem, clearcoatPricePerM2))
        return true;
    if (requiresSandblasting
        && isServiceIncomplete(*this, sandblastingBillingMode, sandblastingHourlyRate, sandblastingHours,
                               sandblastingPricePerM2))
        return true;
    return requiresSurfacePreparation
           && isServiceIncomplete(*this, surfacePreparationBillingMode, surfacePreparationHourlyRate,
                                  surfacePreparationHours, surfacePreparationPricePerM2);
}

double Order::outstandingAmount() const
{
    // The subtraction is done in whole hundredths, which avoids the residue of binary fractions:
    // 100.10 less 40.05 becomes 10010 − 4005 = 6005, returned as 60.05. An overpaid order gives 0,
    // not a negative amount.
    const qint64 owed = moneyToMinorUnits(revenueGross) - moneyToMinorUnits(amountPaid);
    return double(std::max<qint64>(0, owed)) / 100.0;
}

// "set" has this meaning for wheels alone; another order with that mode is billed by area.
bool Order::isPricedPerWheelSet() const { return isWheelRenovation && paintingBillingMode == u"set"; }

// Gives the number of units that the painting price is multiplied by: sets, square metres or
// pieces.
double Order::billedQuantity() const
{
    // A set is four wheels and parts of a set are kept: 6 wheels give 1.5. Dividing as double is
    // what preserves the half.
    if (isPricedPerWheelSet())
        return double(quantity) / 4.0;
    // Wheels not priced by the set skip this branch and are counted in pieces, even with mode
    // "m2".
    if (!isWheelRenovation && paintingBillingMode != u"item")
        return areaM2;
    return double(quantity);
}

} // namespace tinctoria
