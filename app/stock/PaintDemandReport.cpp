/*
 * Turns a JSON answer into a demand report. The answer holds the inputs, not the result: orders,
 * paints, norms and supplier names are read first and then passed to computePaintDemand(), which
 * works out the lines. A malformed field ends the reading with an exception, so no half-filled
 * report is returned.
 */
#include "stock/PaintDemandReport.h"

#include "stock/PaintDemand.h"

namespace tinctoria {

namespace {

// One order of the answer as an accepted order with the fields the demand reads and defaults elsewhere.
Order demandOrderFromServer(const Json& map)
{
    json::requireMap(map, "orders");
    Order order;
    order.id = json::requireString(map, "id");
    order.number = json::requireString(map, "number");
    order.itemName = json::requireString(map, "item");
    order.quantity = json::requireInt(map, "quantity");
    order.areaM2 = json::requireNumber(map, "area");
    order.ralColor = json::requireString(map, "ral");
    // Set here rather than read, because computePaintDemand() skips an order with any other
    // status.
    order.status = OrderStatus::accepted;
    // Held in local time like the due date of an order read from its row.
    if (const std::optional<Instant> due = json::optInstant(map, "due"))
        order.dueAt = due->toLocal();
    order.isInternal = json::isTrue(map, "internal");
    order.isWheelRenovation = json::isTrue(map, "wheels");
    // These flags decide which layers are computed; a paint id below has no effect unless its
    // layer is required. A required layer without an id becomes a missing-paint line, not an
    // error.
    order.requiresPrimer = json::isTrue(map, "primer");
    order.requiresTopcoat = json::isTrue(map, "topcoat");
    order.requiresClearcoat = json::isTrue(map, "clearcoat");
    order.primerPowderId = json::optNullableString(map, "primer_id");
    order.reservedPowderId = json::optNullableString(map, "topcoat_id");
    order.clearcoatPowderId = json::optNullableString(map, "clearcoat_id");
    return order;
}

const Json& requireList(const Json& map, std::string_view key)
{
    // The presence test comes first, so an absent key raises the same FormatError as a value of
    // another type. The returned reference points into map, which must outlive it.
    if (!json::has(map, key) || !map.at(key).is_array())
        throw FormatError(
            QStringLiteral("Pole \"%1\": oczekiwano listy").arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
    return map.at(key);
}

} // namespace

PaintDemandReport PaintDemandReport::fromServer(const Json& answer)
{
    json::requireMap(answer, "company_paint_demand");
    PaintDemandReport report;
    report.companyId = json::requireString(answer, "company_id");
    report.computedAt = json::requireInstant(answer, "at");
    report.isServerReport = true;
    const double kgPerM2 = json::requireNumber(answer, "kg_per_m2");
    const double kgPerWheel = json::requireNumber(answer, "kg_per_wheel");

    QList<Order> orders;
    PaintDemandOptions options;
    const Json& orderList = requireList(answer, "orders");
    orders.reserve(qsizetype(orderList.size()));
    for (const Json& map : orderList) {
        orders.append(demandOrderFromServer(map));
        // The orders built here have no items to inspect, so this set is the only way the
        // computation learns that an area is incomplete. The id is taken from the order just
        // appended.
        if (json::isTrue(map, "area_incomplete"))
            options.areaIncompleteOrderIds.insert(orders.constLast().id);
    }
    QList<Powder> powders;
    const Json& powderList = requireList(answer, "powders");
    powders.reserve(qsizetype(powderList.size()));
    for (const Json& map : powderList)
        powders.append(Powder::fromJson(map));

    // Held in a local because the loop below iterates over a view of it.
    const Json suppliers = json::valueOrNull(answer, "suppliers");
    json::requireMap(suppliers, "suppliers");
    for (const auto& [id, name] : suppliers.items()) {
        if (!name.is_string())
            throw FormatError(QStringLiteral("Pole \"suppliers\": oczekiwano nazwy dostawcy"));
        options.supplierNames.insert(json::qstr(id), json::qstr(name.get<std::string>()));
    }

    // Runs last, since it needs the complete options. No order is excluded, so every order in the
    // answer takes part, a repeated id only once.
    report.summary = computePaintDemand(orders, powders, kgPerM2, kgPerWheel, options);
    return report;
}

} // namespace tinctoria
