#pragma once
// "Plan pracy": each station's planned minutes of the day against its daily capacity, and the colours the accepted
// orders still wait to be painted in.

#include "records/Order.h"
#include "records/ProductionRecord.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace tinctoria {

struct ResourceLoad {
    QString text;   // "<planned> / <capacity> min", and " • przekroczony plan" over capacity
    double bar = 0; // planned ÷ capacity within 0…1, 0 without a capacity
    bool over = false;
};
ResourceLoad resourceLoad(double plannedMinutes, double capacityMinutes);

// The planned minutes of the day by station id: the batches of the day that are not cancelled (the store's rule
// for one station, taken for all in one pass over the day's batches).
QHash<QString, double> plannedMinutesByStation(const QList<ProductionRecord>& batchesOfDay);

struct ColourPieces {
    QString colour; // as the orders hold it; empty for orders without a colour
    qint64 pieces = 0;
    bool operator==(const ColourPieces&) const = default;
};
// Over the accepted orders in list order, the pieces of each colour text, colours in the order first met.
QList<ColourPieces> coloursWaiting(const QList<Order>& orders);
// "<colour> • <pieces> szt.", "Bez RAL" for the orders without a colour.
QString colourChipText(const ColourPieces& entry);

} // namespace tinctoria
