#include "stock/PaintDemand.h"

#include "stock/PaintLayers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <vector>

namespace tinctoria {

namespace {

// A need above this many kilograms cannot be real, and its whole grams would overflow the line totals.
constexpr double largestCountableKg = 1e12;

// Why an order's usage is incomplete; none when it is known in full.
enum class UsageNote { none, wheels, area, partial };

struct OrderPaintUsage {
    std::optional<qint64> grams;
    bool partial = false;
    UsageNote note = UsageNote::none;
};

// Kilograms written with six decimals, read back as whole milligrams (exact, unlike a product of doubles).
qint64 milligramsAtSixDecimals(double kg)
{
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, kg, std::chars_format::fixed, 6);
    qint64 milligrams = 0;
    for (const char* c = text; c != written.ptr; ++c) {
        if (*c >= '0' && *c <= '9')
            milligrams = milligrams * 10 + (*c - '0');
    }
    return milligrams;
}

bool isPositiveNumber(double value) { return std::isfinite(value) && value > 0.0; }

OrderPaintUsage orderPaintUsage(const Order& order, double kgPerM2, double kgPerWheel,
                                const QSet<QString>& areaIncompleteOrderIds)
{
    OrderPaintUsage usage;
    double norm = kgPerM2;
    double amount = order.areaM2;
    if (order.isWheelRenovation) {
        // Rims are counted one by one; how they are billed (sets) does not change the paint.
        norm = kgPerWheel;
        amount = double(order.quantity);
    } else {
        usage.partial = areaIncompleteOrderIds.contains(order.id)
                        || std::any_of(order.items.cbegin(), order.items.cend(),
                                       [](const OrderItem& item) { return !isPositiveNumber(item.areaM2); });
    }
    const double kg = norm * amount;
    if (isPositiveNumber(norm) && isPositiveNumber(amount) && isPositiveNumber(kg) && kg <= largestCountableKg) {
        const qint64 milligrams = milligramsAtSixDecimals(kg);
        if (milligrams > 0)
            usage.grams = (milligrams + 500) / 1000; // halves away from zero
    }
    if (!usage.grams)
        usage.note = order.isWheelRenovation ? UsageNote::wheels : UsageNote::area;
    else if (usage.partial)
        usage.note = UsageNote::partial;
    return usage;
}

// Why a required layer has no usable paint.
enum class MissingReason { unassigned, unknownPaint, unfitting };

MissingReason missingPaintReason(const std::optional<QString>& powderId, const Powder* assigned)
{
    if (!powderId || powderId->isEmpty())
        return MissingReason::unassigned;
    if (!assigned)
        return MissingReason::unknownPaint;
    return MissingReason::unfitting;
}

// The note of an entry: the reason a paint is missing, if any, then the usage note. The few texts there are are made
// once, so the entries share them instead of each joining its own.
class EntryNotes {
public:
    EntryNotes()
    {
        const QString usageNotes[] = {
            QString(), QStringLiteral("Uzupełnij liczbę felg lub normę kg na felgę w ustawieniach."),
            QStringLiteral("Uzupełnij powierzchnię lub normę kg/m² w ustawieniach."),
            QStringLiteral("Część pozycji nie ma powierzchni. Podane zużycie jest niepełne.")};
        const QString reasons[] = {QStringLiteral("Przypisz farbę w edycji zlecenia."),
                                   QStringLiteral("Przypisana farba nie istnieje w magazynie."),
                                   QStringLiteral("Przypisana farba nie pasuje do tej warstwy.")};
        for (int note = 0; note < usageNoteCount; ++note) {
            m_usage[note] = usageNotes[note];
            for (int reason = 0; reason < reasonCount; ++reason) {
                m_missing[reason][note] = usageNotes[note].isEmpty()
                                              ? reasons[reason]
                                              : reasons[reason] + QLatin1Char(' ') + usageNotes[note];
            }
        }
    }

    std::optional<QString> usable(UsageNote note) const
    {
        if (note == UsageNote::none)
            return std::nullopt;
        return m_usage[int(note)];
    }
    const QString& missing(MissingReason reason, UsageNote note) const { return m_missing[int(reason)][int(note)]; }

private:
    static constexpr int usageNoteCount = 4;
    static constexpr int reasonCount = 3;
    QString m_usage[usageNoteCount];
    QString m_missing[reasonCount][usageNoteCount];
};

struct LayerAssignment {
    bool required = false;
    const std::optional<QString>* powderId = nullptr;
};

LayerAssignment layerAssignment(const Order& order, PaintLayer layer)
{
    switch (layer) {
    case PaintLayer::primer:
        return {order.requiresPrimer, &order.primerPowderId};
    case PaintLayer::topcoat:
        return {order.requiresTopcoat, &order.reservedPowderId};
    case PaintLayer::clearcoat:
        return {order.requiresClearcoat, &order.clearcoatPowderId};
    }
    return {};
}

void sortEntries(QList<PaintDemandEntry>& entries)
{
    if (entries.size() < 2)
        return;
    static const qint64 noDueDate = Instant::fromLocalFields(9999, 1, 1)->microsSinceEpoch();
    const auto due = [](const PaintDemandEntry& entry) {
        return entry.dueAt ? entry.dueAt->microsSinceEpoch() : noDueDate;
    };
    const auto earlier = [&due](const PaintDemandEntry& a, const PaintDemandEntry& b) {
        const qint64 dueA = due(a);
        const qint64 dueB = due(b);
        if (dueA != dueB)
            return dueA < dueB;
        return a.orderNumber < b.orderNumber;
    };
    // Most lines hold a few entries: an insertion sort, stable like the other, needs no buffer for them.
    constexpr qsizetype fewEntries = 16;
    if (entries.size() > fewEntries) {
        std::stable_sort(entries.begin(), entries.end(), earlier);
        return;
    }
    for (qsizetype i = 1; i < entries.size(); ++i) {
        qsizetype j = i;
        while (j > 0 && earlier(entries[i], entries[j - 1]))
            --j;
        if (j < i)
            std::rotate(entries.begin() + j, entries.begin() + i, entries.begin() + i + 1);
    }
}

// Lines needing attention first, then by lower-cased title; equal titles by key, so a list never flaps between
// two computations of the same data.
QList<PaintDemandLine> sortedLines(QList<PaintDemandLine> lines)
{
    struct SortKey {
        bool attention;
        QString title;
    };
    QList<SortKey> keys;
    keys.reserve(lines.size());
    for (const PaintDemandLine& line : lines)
        keys.append({line.needsAttention(), line.title().toLower()});
    QList<qsizetype> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (keys[a].attention != keys[b].attention)
            return keys[a].attention;
        // One comparison of the titles, not an equality test and then an ordering.
        if (const int byTitle = QString::compare(keys[a].title, keys[b].title); byTitle != 0)
            return byTitle < 0;
        return lines[a].key < lines[b].key;
    });
    QList<PaintDemandLine> sorted;
    sorted.reserve(lines.size());
    for (const qsizetype index : order)
        sorted.append(std::move(lines[index]));
    return sorted;
}

} // namespace

PaintDemandSummary computePaintDemand(const QList<Order>& orders, const QList<Powder>& powders, double kgPerM2,
                                      double kgPerWheel, const PaintDemandOptions& options)
{
    QHash<QString, const Powder*> powderById;
    powderById.reserve(powders.size());
    for (const Powder& powder : powders)
        powderById.insert(powder.id, &powder); // a later card with the same id wins

    static const EntryNotes notes;
    PaintDemandSummary summary;
    QList<PaintDemandLine>& lines = summary.lines;
    // A paint's line by the card's place in the list; missing-paint lines by layer and colour text.
    std::vector<qsizetype> powderLines(std::size_t(powders.size()), -1);
    QHash<QString, qsizetype> missingLines[3];
    QSet<QString> counted;
    counted.reserve(orders.size());
    for (const Order& order : orders) {
        if (order.status != OrderStatus::accepted || options.excludedOrderIds.contains(order.id))
            continue;
        const qsizetype countedBefore = counted.size();
        counted.insert(order.id);
        if (counted.size() == countedBefore)
            continue; // the first occurrence of an id counts

        const OrderPaintUsage usage = orderPaintUsage(order, kgPerM2, kgPerWheel, options.areaIncompleteOrderIds);

        for (const PaintLayer layer : paintLayers()) {
            const LayerAssignment assignment = layerAssignment(order, layer);
            if (!assignment.required)
                continue;
            const std::optional<QString>& powderId = *assignment.powderId;
            const Powder* assigned = powderId && !powderId->isEmpty() ? powderById.value(*powderId, nullptr) : nullptr;
            const Powder* usable = assigned && powderFitsLayer(layer, *assigned) ? assigned : nullptr;
            const QString colourText = layer == PaintLayer::topcoat ? order.ralColor.trimmed() : QString();
            QHash<QString, qsizetype>& missingOfLayer = missingLines[int(layer)];
            qsizetype* paintLine = usable ? &powderLines[std::size_t(usable - powders.constData())] : nullptr;
            qsizetype lineIndex = paintLine ? *paintLine : missingOfLayer.value(colourText, -1);
            if (lineIndex < 0) {
                PaintDemandLine line;
                line.entries.reserve(4); // room for a few orders at once saves the first regrowths
                line.colourText = colourText;
                if (usable) {
                    line.key = QStringLiteral("powder:") + usable->id;
                    line.powder = *usable;
                    if (usable->supplierId)
                        line.supplierName = options.supplierNames.value(*usable->supplierId);
                } else {
                    line.key = QStringLiteral("missing:") + name(layer) + QLatin1Char(':') + colourText;
                }
                lines.append(std::move(line));
                lineIndex = lines.size() - 1;
                if (paintLine)
                    *paintLine = lineIndex;
                else
                    missingOfLayer.insert(colourText, lineIndex);
            }

            // Made in place: the entry's texts are shared with the order, not assigned one by one.
            lines[lineIndex].entries.append(PaintDemandEntry{
                order.id, order.number, order.itemName, order.isInternal, layer, usage.grams, order.dueAt,
                usable ? notes.usable(usage.note)
                       : std::optional<QString>(notes.missing(missingPaintReason(powderId, assigned), usage.note)),
                usage.partial});
        }
    }
    summary.orderCount = int(counted.size());

    for (PaintDemandLine& line : lines)
        sortEntries(line.entries);
    lines = sortedLines(std::move(lines));
    return summary;
}

} // namespace tinctoria
