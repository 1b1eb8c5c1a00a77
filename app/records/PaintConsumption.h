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

// Top coat, primer, clear coat, each when required: a row unless the layer's card has more than its minimum in
// stock and covers the planned kg (within 0.000001 kg). A layer's card must match its kind: a primer for the primer,
// a clear coat (not a primer) for the clear coat, and neither for the top coat; otherwise the row has no card.
QList<PaintPlanRow> planPaintConsumption(const PaintPlanRequest& request, const QList<Powder>& powders);

} // namespace tinctoria
