#pragma once
// Prices, totals and the planned paint check of an order. Every amount is worked out in whole grosze (quantities
// in thousandths, halves away from zero) so that what the screens show always adds up; results are handed out in
// złoty.

#include "records/CoatingRecord.h"
#include "records/Order.h"
#include "records/Powder.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

// One coating layer of an accepted order whose paint is missing, at or below its minimum, or short.
struct PaintPlanRow {
    bool isPrimer = false;
    bool isClearcoat = false; // both false: the top coat
    double plannedKg = 0.0;
    std::optional<Powder> powder; // the stock card assigned to the layer; none when no card matches

    bool operator==(const PaintPlanRow&) const = default;
};

// The amount rounded to whole grosze, halves away from zero.
double roundToGrosze(double amount);

// quantity × unitPrice in złoty: the quantity taken in thousandths and the price in grosze, the product divided
// back to grosze with halves away from zero.
double lineNet(double quantity, double unitPrice);

// 23 % VAT of the given line values, rounded per line and then summed.
double vatOfLines(const QList<double>& lineValues);

// The five lines of an order. A wheel order has only its painting line; the other lines are 0 when their service
// is not ordered. A billing mode the rule does not test for counts as per m².
double paintingLineNet(const Order& order);
double primerLineNet(const Order& order);
double clearcoatLineNet(const Order& order);
double sandblastingLineNet(const Order& order);
double surfacePreparationLineNet(const Order& order);

// Sum of the five lines.
double netTotal(const Order& order);
// 23 % of every line, rounded per line (whatever the company's VAT setting); 0 without addVat.
double vatTotal(const Order& order);

// Short descriptions shown beside the lines, e.g. "12 szt. × 7.50 zł/szt." or "2.50 m² × 40.00 zł/m²".
QString primerPriceText(const Order& order);
QString sandblastingPriceText(const Order& order);
QString surfacePreparationPriceText(const Order& order);

// The layers of an accepted, not yet painted order whose paint is missing, at or below its minimum, or short of
// the planned quantity, in the order top coat, primer, clear coat. Empty for any other order and for an order that
// already has a coating record. The two norms are the company's powder kg per m² and per wheel.
QList<PaintPlanRow> plannedPaintUsage(const Order& order, const QList<Powder>& powders,
                                      const QList<CoatingRecord>& coatingRecords, double powderKgPerM2,
                                      double powderKgPerWheel);

} // namespace tinctoria
