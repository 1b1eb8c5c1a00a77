/*
 * Works out which coating layers of an order the chosen stock cards cannot cover.
 * planPaintConsumption settles one planned weight, goes through top coat, primer and clear coat in
 * that order, and has layerPowder find the card of a required layer. Layers that pass the stock
 * check are dropped, so an empty list means no shortage. Nothing here changes the stock.
 */
#include "records/PaintConsumption.h"

namespace tinctoria {

namespace {

std::optional<Powder> layerPowder(const QList<Powder>& powders, const std::optional<QString>& id, bool primer,
                                  bool clearcoat)
{
    if (!id)
        return std::nullopt;
    for (const Powder& powder : powders) {
        // Id, primer flag and category must agree at once, so a primer card in the clear-coat
        // category fits no layer.
        if (powder.id == *id && powder.isPrimer == primer && (powder.category == PaintCategory::clearcoat) == clearcoat)
            return powder;
    }
    return std::nullopt;
}

} // namespace

double roundKgToThreeDecimals(double kg) { return QString::number(kg, 'f', 3).toDouble(); }

double estimateLayerKg(qint64 quantity, bool wheelOrder, double areaM2, double kgPerM2, double kgPerWheel)
{
    return roundKgToThreeDecimals(wheelOrder ? double(quantity) * kgPerWheel : areaM2 * kgPerM2);
}

QList<PaintPlanRow> planPaintConsumption(const PaintPlanRequest& request, const QList<Powder>& powders)
{
    // One weight is tested against the card of each required layer in full; it is not divided
    // between them.
    const double plannedKg = request.plannedKg.value_or(request.areaM2 * request.powderKgPerM2);
    struct Layer {
        bool required;
        bool primer;
        bool clearcoat;
        // Refers into the request, which outlives the array, so the ids are not copied.
        const std::optional<QString>& powderId;
    };
    const Layer layers[] = {
        {request.requiresTopcoat, false, false, request.topcoatPowderId},
        {request.requiresPrimer, true, false, request.primerPowderId},
        {request.requiresClearcoat, false, true, request.clearcoatPowderId},
    };
    QList<PaintPlanRow> rows;
    for (const Layer& layer : layers) {
        if (!layer.required)
            continue;
        const std::optional<Powder> powder = layerPowder(powders, layer.powderId, layer.primer, layer.clearcoat);
        // With 5 kg in stock and a minimum of 1, a plan of 5 is covered and 5.1 is not; with a
        // minimum of 5 even a plan of 0 gives a row.
        const bool covered =
            powder && powder->quantityKg > powder->minimumKg && plannedKg <= powder->quantityKg + stockToleranceKg;
        if (covered)
            continue;
        rows.append(PaintPlanRow{layer.primer, layer.clearcoat, plannedKg, powder});
    }
    return rows;
}

} // namespace tinctoria
