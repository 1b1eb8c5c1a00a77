/*
 * Derives a demand line's figures and texts from its paint and entries on each call, storing
 * nothing, so they cannot go stale. The known need is set against the stock to give the shortage,
 * and needsAttention() combines that with gaps in the data.
 */
#include "stock/PaintDemandLine.h"

#include "stock/PaintLayers.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tinctoria {

qint64 PaintDemandLine::knownNeedGrams() const
{
    qint64 grams = 0;
    // An unknown need adds nothing, so the sum is a lower bound when entries are unknown or
    // partial.
    for (const PaintDemandEntry& entry : entries)
        grams += entry.neededGrams.value_or(0);
    return grams;
}

std::optional<qint64> PaintDemandLine::stockGrams() const
{
    if (!powder || !std::isfinite(powder->quantityKg))
        return std::nullopt;
    // The product can land just below a whole gram, as 1.005 * 1000 does, and floor alone would
    // lose that gram. Real fractions still round down: 1.2345 kg gives 1234.
    return qint64(std::floor(powder->quantityKg * 1000.0 + 0.000001));
}

std::optional<qint64> PaintDemandLine::shortageGrams() const
{
    const std::optional<qint64> stock = stockGrams();
    if (!stock)
        return std::nullopt;
    return std::max<qint64>(0, knownNeedGrams() - *stock);
}

bool PaintDemandLine::hasShortage() const { return powder && shortageGrams().value_or(0) > 0; }

int PaintDemandLine::unknownUsageCount() const
{
    int count = 0;
    for (const PaintDemandEntry& entry : entries) {
        // A partial entry counts as unknown here although its grams are included in
        // knownNeedGrams().
        if (!entry.neededGrams || entry.partial)
            ++count;
    }
    return count;
}

int PaintDemandLine::orderCount() const
{
    // An order can have an entry for each of several layers, so its id is counted once.
    QSet<QString> ids;
    for (const PaintDemandEntry& entry : entries)
        ids.insert(entry.orderId);
    return int(ids.size());
}

bool PaintDemandLine::needsAttention() const
{
    // Missing stock is tested on its own, because value_or(0) would otherwise make it look like no
    // shortage.
    if (!powder || unknownUsageCount() > 0 || !stockGrams() || shortageGrams().value_or(0) >= 1)
        return true;
    for (const PaintDemandEntry& entry : entries) {
        if (entry.note)
            return true;
    }
    return false;
}

QString PaintDemandLine::layerNames() const
{
    QStringList names;
    // Going through the layers outside and the entries inside fixes the order of the names, and
    // the break keeps each name single.
    for (const PaintLayer layer : paintLayers()) {
        for (const PaintDemandEntry& entry : entries) {
            if (entry.layer == layer) {
                names.append(paintLayerLabel(layer));
                break;
            }
        }
    }
    return names.join(QStringLiteral(" / "));
}

QString PaintDemandLine::title() const
{
    if (!powder)
        return layerNames() + QStringLiteral(" — ")
               + (colourText.isEmpty() ? QStringLiteral("farba do przypisania") : colourText);
    // Built in one string: the demand sorts thousands of lines by their titles.
    static const QString separator = QStringLiteral(" • ");
    const QString* parts[] = {&powder->ralColor, &powder->name, &powder->finish};
    QString title;
    title.reserve(powder->ralColor.size() + powder->name.size() + powder->finish.size() + 2 * separator.size());
    for (const QString* part : parts) {
        // Trimming serves only the test: a blank part is dropped with its separator, while a kept
        // part retains its own spaces.
        if (QStringView(*part).trimmed().isEmpty())
            continue;
        if (!title.isEmpty())
            title += separator;
        title += *part;
    }
    return title;
}

} // namespace tinctoria
