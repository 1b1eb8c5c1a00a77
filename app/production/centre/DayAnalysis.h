#pragma once
// "Analiza": plan against execution of the batches planned for one day, and the costs booked against them.

#include "records/ProductionRecord.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tinctoria {

class ProductionStore;

struct DayAnalysis {
    double plannedMinutes = 0;
    double actualMinutes = 0;
    double plannedPowderKg = 0;
    double actualPowderKg = 0;
    double good = 0;
    double rework = 0;
    double scrap = 0;
    double released = 0;
    double plannedCost = 0;
    double actualCost = 0;
    // The cost records of the day's batches, in the store's order; none for a member who may not see costs.
    QList<ProductionRecord> costs;
};

// The batches planned for the day that are not cancelled, and their costs.
DayAnalysis analyseDay(const ProductionStore& store, const QDate& day);

// "Plan: <Σ> min • wykonanie: <Σ> min", minutes rounded half away from zero.
QString analysisMinutesText(const DayAnalysis& day);
// "Plan: <Σ> kg • wykonanie: <Σ> kg", two decimals.
QString analysisPowderText(const DayAnalysis& day);
// "Dobre: … • poprawki: … • braki: … • wydane: …", whole pieces.
QString analysisPiecesText(const DayAnalysis& day);
// "Plan: <Σ> zł • wykonanie: <Σ> zł", two decimals.
QString analysisCostText(const DayAnalysis& day);
// One cost: "Plan: 120.0 zł • wykonanie: 135.5 zł".
QString costCardBody(const ProductionRecord& cost);

} // namespace tinctoria
