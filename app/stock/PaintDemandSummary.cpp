/*
 * Works out the totals and the attention list afresh from `lines` on each call; nothing is cached,
 * so the answers follow a changed list at once.
 */
#include "stock/PaintDemandSummary.h"

namespace tinctoria {

QList<PaintDemandLine> PaintDemandSummary::linesNeedingAttention() const
{
    QList<PaintDemandLine> out;
    for (const PaintDemandLine& line : lines) {
        if (line.needsAttention())
            out.append(line);
    }
    return out;
}

qint64 PaintDemandSummary::totalShortageGrams() const
{
    qint64 grams = 0;
    // A line whose shortage is unknown adds 0 instead of making the whole total unknown.
    for (const PaintDemandLine& line : lines)
        grams += line.shortageGrams().value_or(0);
    return grams;
}

int PaintDemandSummary::unassignedLayerCount() const
{
    int count = 0;
    for (const PaintDemandLine& line : lines) {
        if (!line.powder)
            count += int(line.entries.size());
    }
    return count;
}

int PaintDemandSummary::unknownUsageCount() const
{
    int count = 0;
    for (const PaintDemandLine& line : lines)
        count += line.unknownUsageCount();
    return count;
}

} // namespace tinctoria
