#pragma once
// The paint demand of the counted orders: one line per paint or kind of missing paint, and the totals screens and
// alerts show above them.

#include "stock/PaintDemandLine.h"

#include <QList>

namespace tinctoria {

struct PaintDemandSummary {
    QList<PaintDemandLine> lines; // lines needing attention first, then by title
    int orderCount = 0;           // orders counted, also those that need no layer

    bool operator==(const PaintDemandSummary&) const = default;

    // The lines that need attention, in line order.
    QList<PaintDemandLine> linesNeedingAttention() const;
    // Grams missing over all paints; a line without known stock adds nothing.
    qint64 totalShortageGrams() const;
    // Layers waiting for a usable paint: the entries of lines without one.
    int unassignedLayerCount() const;
    int unknownUsageCount() const;
};

} // namespace tinctoria
