#pragma once
// The paint side of a new order's pricing: planned consumption per layer, the layers whose stock cannot cover it
// ("Niski stan farby"), and the check of the chosen paints before the order is saved.

#include "orders/NewOrderPricing.h"
#include "records/OrderPricing.h"
#include "records/Powder.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

// The planned kg of each layer of the order as the form stands: pieces × kg per rim for a wheel renovation,
// otherwise area × kg per m², three decimals.
double plannedLayerKg(const NewOrderPricing& pricing, const OrderQuantities& quantities, const PaintNorms& norms);

// The consumption lines of a general order ("Planowane zużycie: 1.250 kg (0.250 kg/m²)"), or the request to fill
// in the area when there is none.
QString topcoatConsumptionText(const OrderQuantities& quantities, const PaintNorms& norms);
QString primerConsumptionText(const OrderQuantities& quantities, const PaintNorms& norms);
QString clearcoatConsumptionText(const OrderQuantities& quantities, const PaintNorms& norms);

// The required layers whose paint is missing, unsuitable, at or below its minimum or short, in the order top coat,
// primer, clear coat.
QList<PaintPlanRow> lowPaintStockRows(const NewOrderPricing& pricing, const OrderQuantities& quantities,
                                      const QList<Powder>& powders, const PaintNorms& norms);

// One line of the "Niski stan farby" panel, kilograms with three decimals.
QString describePaintAvailability(const PaintPlanRow& row);

// Before the order is saved: a required layer whose chosen paint has left the stock blocks the save. Every chosen
// id that is gone is dropped so the user chooses again; the text says why. No paint chosen ("Przypiszę farbę
// później") never blocks.
std::optional<QString> checkChosenPaints(NewOrderPricing& pricing, const QList<Powder>& powders);

} // namespace tinctoria
