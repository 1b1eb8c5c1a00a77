/*
 * Computes the figures of the daily plan: how full a station is, how many minutes each station has
 * planned, and how many pieces wait in each colour. All functions work only on their arguments, so
 * the caller chooses the day's batches and the orders.
 */
#include "production/centre/WorkPlan.h"

#include <algorithm>
#include <cmath>

namespace tinctoria {

ResourceLoad resourceLoad(double plannedMinutes, double capacityMinutes)
{
    ResourceLoad load;
    // The comparison uses the unrounded values while the text rounds them, so 480.4 planned
    // against 480 reads "480 / 480 min" and is still marked as over.
    load.over = plannedMinutes > capacityMinutes;
    load.text =
        QStringLiteral("%1 / %2 min").arg(qint64(std::round(plannedMinutes))).arg(qint64(std::round(capacityMinutes)));
    if (load.over)
        load.text += QStringLiteral(" • przekroczony plan");
    load.bar = capacityMinutes > 0 ? std::clamp(plannedMinutes / capacityMinutes, 0.0, 1.0) : 0.0;
    return load;
}

QHash<QString, double> plannedMinutesByStation(const QList<ProductionRecord>& batchesOfDay)
{
    QHash<QString, double> minutes;
    for (const ProductionRecord& batch : batchesOfDay) {
        if (productionHasText(batch.data(), "status", "cancelled"))
            continue;
        // operator[] starts a new station at 0. A station whose batches are all cancelled gets no
        // entry at all.
        minutes[batch.text("resourceId")] += batch.number("plannedMinutes");
    }
    return minutes;
}

QList<ColourPieces> coloursWaiting(const QList<Order>& orders)
{
    QList<ColourPieces> out;
    // Maps a colour to its index in the result, which stays valid as the list grows. Quantities 5,
    // 2 and 3 in colours A, B and A give A 8, then B 2.
    QHash<QString, qsizetype> position;
    for (const Order& order : orders) {
        if (order.status != OrderStatus::accepted)
            continue;
        const auto found = position.constFind(order.ralColor);
        if (found == position.constEnd()) {
            position.insert(order.ralColor, out.size());
            out.append({order.ralColor, order.quantity});
        } else {
            out[*found].pieces += order.quantity;
        }
    }
    return out;
}

QString colourChipText(const ColourPieces& entry)
{
    return (entry.colour.isEmpty() ? QStringLiteral("Bez RAL") : entry.colour) + QStringLiteral(" • ")
           + QString::number(entry.pieces) + QStringLiteral(" szt.");
}

} // namespace tinctoria
