#pragma once
// The paint an order is planned to use, per layer, and the layers whose stock card cannot cover it.

#include "records/OrderPricing.h"
#include "records/Powder.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

struct PaintPlanRequest {
    bool requiresTopcoat = true;
    bool requiresPrimer = false;
    bool requiresClearcoat = false;
    std::optional<QString> topcoatPowderId;
    std::optional<QString> primerPowderId;
    std::optional<QString> clearcoatPowderId;
    // The order's planned kg per layer; when none, area × kg per m².
    std::optional<double> plannedKg;
    double areaM2 = 0.0;
    double powderKgPerM2 = 0.0;
};

// Kilograms as the order forms and the paint plan write them: the value of the amount written with three decimals.
// One rule for every planned quantity, so a plan that shows no shortage never meets one when the order is painted.
double roundKgToThreeDecimals(double kg);

// The planned kg of one coating layer: quantity × kg per rim for a wheel order, otherwise area × kg per m²,
// rounded to three decimals.
double estimateLayerKg(qint64 quantity, bool wheelOrder, double areaM2, double kgPerM2, double kgPerWheel);

// Top coat, primer, clear coat, each when required: a row unless the layer's card has more than its minimum in
// stock and covers the planned kg (within 0.000001 kg). A layer's card must match its kind: a primer for the primer,
// a clear coat (not a primer) for the clear coat, and neither for the top coat; otherwise the row has no card.
QList<PaintPlanRow> planPaintConsumption(const PaintPlanRequest& request, const QList<Powder>& powders);

} // namespace tinctoria
