/*
 * Adds up planned and actual figures for one day's batches and turns the sums into text.
 * analyseDay first collects the ids of the batches that count, then uses them to pick the cost
 * records, so the batch loop has to come first. The text functions only format the finished sums.
 */
#include "production/centre/DayAnalysis.h"

#include "production/centre/BatchList.h"
#include "production/centre/SettingsCards.h"
#include "store/ProductionStore.h"

#include <QSet>

#include <cmath>

namespace tinctoria {

namespace {

// Uses a decimal point whatever the system's locale.
QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

} // namespace

DayAnalysis analyseDay(const ProductionStore& store, const QDate& day)
{
    DayAnalysis out;
    QSet<QString> batchIds;
    for (const ProductionRecord& batch : store.batchesOfDay(day)) {
        // Skipped before its id is noted, so a cancelled batch's costs drop out along with its
        // quantities.
        if (productionHasText(batch.data(), "status", "cancelled"))
            continue;
        batchIds.insert(batch.id());
        out.plannedMinutes += batch.number("plannedMinutes");
        out.actualMinutes += batch.number("actualMinutes");
        out.plannedPowderKg += batch.number("plannedPowderKg");
        out.actualPowderKg += batch.number("actualPowderKg");
        out.good += batch.number("goodQty");
        out.rework += batch.number("reworkQty");
        out.scrap += batch.number("scrapQty");
        out.released += batch.number("releasedQty");
    }
    for (const ProductionRecord& cost : store.recordsOfKind(QStringLiteral("cost"))) {
        // A cost belongs to the day through its batch; no date of its own is looked at.
        if (!batchIds.contains(cost.text("batchId")))
            continue;
        out.costs.append(cost);
        out.plannedCost += cost.number("plannedCost");
        out.actualCost += cost.number("actualCost");
    }
    return out;
}

QString analysisMinutesText(const DayAnalysis& day)
{
    // Rounds the sum, not each batch: two batches of 10.4 minutes give 20.8 and read 21, not 20.
    return QStringLiteral("Plan: %1 min • wykonanie: %2 min")
        .arg(qint64(std::round(day.plannedMinutes)))
        .arg(qint64(std::round(day.actualMinutes)));
}

QString analysisPowderText(const DayAnalysis& day)
{
    return QStringLiteral("Plan: %1 kg • wykonanie: %2 kg")
        .arg(twoDecimals(day.plannedPowderKg), twoDecimals(day.actualPowderKg));
}

QString analysisPiecesText(const DayAnalysis& day)
{
    // Fractions are cut only after summing, so 1.5 and 1.5 good pieces read 3.
    return QStringLiteral("Dobre: %1 • poprawki: %2 • braki: %3 • wydane: %4")
        .arg(wholePieces(day.good), wholePieces(day.rework), wholePieces(day.scrap), wholePieces(day.released));
}

QString analysisCostText(const DayAnalysis& day)
{
    return QStringLiteral("Plan: %1 zł • wykonanie: %2 zł")
        .arg(twoDecimals(day.plannedCost), twoDecimals(day.actualCost));
}

QString costCardBody(const ProductionRecord& cost)
{
    return QStringLiteral("Plan: %1 zł • wykonanie: %2 zł")
        .arg(decimalWithPoint(cost.number("plannedCost")), decimalWithPoint(cost.number("actualCost")));
}

} // namespace tinctoria
