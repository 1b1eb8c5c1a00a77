/*
 * Turns a new order's pricing, quantities and paint norms into planned kilograms, Polish texts and
 * stock checks. The weights come from estimateLayerKg and the decision on each layer from
 * planPaintConsumption; the code here picks their inputs and words their results. The rows from
 * lowPaintStockRows are what describePaintAvailability puts into words. Only checkChosenPaints
 * changes the form, by clearing paint ids.
 */
#include "orders/PricingPaintPlan.h"

#include "records/PaintConsumption.h"

#include <algorithm>

namespace tinctoria {

namespace {

QString kg3(double kg) { return QString::number(kg, 'f', 3); }

bool inStock(const QList<Powder>& powders, const QString& id)
{
    return std::any_of(powders.cbegin(), powders.cend(), [&id](const Powder& powder) { return powder.id == id; });
}

// Passes false for wheel renovation, so the three consumption texts go by area and norm whatever
// the form says: 5 m² at 0.25 kg/m² reads as 1.250 kg. plannedLayerKg is the one that follows the
// form's own setting.
double areaKg(const OrderQuantities& quantities, const PaintNorms& norms)
{
    return estimateLayerKg(quantities.totalQuantity, false, quantities.totalArea, norms.kgPerM2, norms.kgPerWheel);
}

} // namespace

double plannedLayerKg(const NewOrderPricing& pricing, const OrderQuantities& quantities, const PaintNorms& norms)
{
    return estimateLayerKg(quantities.totalQuantity, pricing.wheelRenovation, quantities.totalArea, norms.kgPerM2,
                           norms.kgPerWheel);
}

QString topcoatConsumptionText(const OrderQuantities& quantities, const PaintNorms& norms)
{
    // Written as a negated comparison so that a NaN area asks for the m² too, just as zero and
    // negative ones do.
    if (!(quantities.totalArea > 0.0))
        return QStringLiteral("Zużycie farby: uzupełnij m² przed malowaniem.");
    return QStringLiteral("Planowane zużycie: ") + kg3(areaKg(quantities, norms)) + QStringLiteral(" kg (")
           + kg3(norms.kgPerM2) + QStringLiteral(" kg/m²)");
}

QString primerConsumptionText(const OrderQuantities& quantities, const PaintNorms& norms)
{
    if (!(quantities.totalArea > 0.0))
        return QStringLiteral("Zużycie podkładu: uzupełnij m² przed malowaniem.");
    return QStringLiteral("Planowane zużycie podkładu: ") + kg3(areaKg(quantities, norms)) + QStringLiteral(" kg");
}

QString clearcoatConsumptionText(const OrderQuantities& quantities, const PaintNorms& norms)
{
    if (!(quantities.totalArea > 0.0))
        return QStringLiteral("Zużycie klaru: uzupełnij m² przed malowaniem.");
    return QStringLiteral("Planowane zużycie klaru: ") + kg3(areaKg(quantities, norms)) + QStringLiteral(" kg");
}

QList<PaintPlanRow> lowPaintStockRows(const NewOrderPricing& pricing, const OrderQuantities& quantities,
                                      const QList<Powder>& powders, const PaintNorms& norms)
{
    PaintPlanRequest request;
    request.requiresTopcoat = pricing.topcoatRequired();
    request.requiresPrimer = pricing.primer;
    request.requiresClearcoat = pricing.clearcoat;
    request.topcoatPowderId = pricing.topcoatPowderId;
    request.primerPowderId = pricing.primerPowderId;
    request.clearcoatPowderId = pricing.clearcoatPowderId;
    // Rims are planned per piece; a general order's need is area × norm as it stands.
    if (pricing.wheelRenovation)
        request.plannedKg =
            estimateLayerKg(quantities.totalQuantity, true, quantities.totalArea, norms.kgPerM2, norms.kgPerWheel);
    // Set for rims as well. For a general order these two values are the only amounts in the
    // request, since plannedKg keeps its default.
    request.areaM2 = quantities.totalArea;
    request.powderKgPerM2 = norms.kgPerM2;
    return planPaintConsumption(request, powders);
}

QString describePaintAvailability(const PaintPlanRow& row)
{
    // Clear coat is tested before primer, and a row with neither flag counts as top coat.
    const QString layer = row.isClearcoat ? QStringLiteral("Lakier (klar)")
                          : row.isPrimer  ? QStringLiteral("Podkład")
                                          : QStringLiteral("Farba nawierzchniowa");
    // Must come before the dereference below, as a row without an assigned paint has nothing to
    // read.
    if (!row.powder)
        return layer + QStringLiteral(": nie przypisano farby z magazynu.");
    const Powder& powder = *row.powder;
    const QString head = layer + QStringLiteral(" • ") + powder.ralColor + QStringLiteral(" • ") + powder.name;
    // Enough stock can still be a low one: with 2 kg needed, 3 kg in stock and a minimum of 5 kg,
    // the text compares stock and minimum. The need is named only when it exceeds the stock by
    // more than the tolerance.
    if (row.plannedKg <= powder.quantityKg + stockToleranceKg)
        return head + QStringLiteral(": stan ") + kg3(powder.quantityKg) + QStringLiteral(" kg, minimum ")
               + kg3(powder.minimumKg) + QStringLiteral(" kg.");
    return head + QStringLiteral(": potrzeba ") + kg3(row.plannedKg) + QStringLiteral(" kg, w magazynie ")
           + kg3(powder.quantityKg) + QStringLiteral(" kg.");
}

std::optional<QString> checkChosenPaints(NewOrderPricing& pricing, const QList<Powder>& powders)
{
    // An empty id is not gone, which is what lets an order without a chosen paint through.
    const auto gone = [&powders](const std::optional<QString>& id) { return id && !inStock(powders, *id); };
    const bool blocked = (pricing.topcoatRequired() && gone(pricing.topcoatPowderId))
                         || (pricing.primer && gone(pricing.primerPowderId))
                         || (pricing.clearcoat && gone(pricing.clearcoatPowderId));
    if (!blocked)
        return std::nullopt;
    // Once the save is blocked, layers that are not required lose their missing ids too. On its
    // own, such an id neither blocks nor is cleared.
    for (std::optional<QString>* id : {&pricing.topcoatPowderId, &pricing.primerPowderId, &pricing.clearcoatPowderId}) {
        if (gone(*id))
            id->reset();
    }
    return QStringLiteral(
        "Wybrana farba nie jest już dostępna. Wybierz ją ponownie lub przypisz później. Pozostałe dane zachowano.");
}

} // namespace tinctoria
