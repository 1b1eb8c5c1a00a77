#pragma once
// How much of which paint the accepted orders still need, layer by layer, computed from the orders and the stock
// alone: the same computation serves the device's own report, the backend's report and the release review.

#include "records/Order.h"
#include "records/Powder.h"
#include "stock/PaintDemandSummary.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace tinctoria {

// What a caller knows beyond the orders and paints.
struct PaintDemandOptions {
    // Orders whose area the caller knows to be incomplete although their items are not at hand.
    QSet<QString> areaIncompleteOrderIds;
    // Orders left out entirely: not counted and no entries.
    QSet<QString> excludedOrderIds;
    // Paint supplier id -> name.
    QHash<QString, QString> supplierNames;
};

// Accepted orders only; an order id counts once (its first occurrence). Norms in kg per m² and kg per rim. Missing
// or unusable data never fails: it becomes unknown grams, notes and missing-paint lines.
PaintDemandSummary computePaintDemand(const QList<Order>& orders, const QList<Powder>& powders, double kgPerM2,
                                      double kgPerWheel, const PaintDemandOptions& options = {});

} // namespace tinctoria
