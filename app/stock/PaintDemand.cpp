#include "stock/PaintDemand.h"

#include "stock/PaintLayers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace tinctoria {

namespace {

// A need above this many kilograms cannot be real, and its whole grams would overflow the line totals.
constexpr double largestCountableKg = 1e12;

struct OrderPaintUsage {
    std::optional<qint64> grams;
    bool partial = false;
    std::optional<QString> note;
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
    static const QString wheelNote = QStringLiteral("Uzupełnij liczbę felg lub normę kg na felgę w ustawieniach.");
    static const QString areaNote = QStringLiteral("Uzupełnij powierzchnię lub normę kg/m² w ustawieniach.");
    static const QString partialNote =
        QStringLiteral("Część pozycji nie ma powierzchni. Podane zużycie jest niepełne.");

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
        usage.note = order.isWheelRenovation ? wheelNote : areaNote;
    else if (usage.partial)
        usage.note = partialNote;
    return usage;
}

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

// Why a required layer has no usable paint.
QString missingPaintReason(const std::optional<QString>& powderId, const Powder* assigned)
{
    if (!powderId || powderId->isEmpty())
        return QStringLiteral("Przypisz farbę w edycji zlecenia.");
    if (!assigned)
        return QStringLiteral("Przypisana farba nie istnieje w magazynie.");
    return QStringLiteral("Przypisana farba nie pasuje do tej warstwy.");
}

void sortEntries(QList<PaintDemandEntry>& entries)
{
    static const qint64 noDueDate = Instant::fromLocalFields(9999, 1, 1)->microsSinceEpoch();
    const auto due = [](const PaintDemandEntry& entry) {
        return entry.dueAt ? entry.dueAt->microsSinceEpoch() : noDueDate;
    };
    std::stable_sort(entries.begin(), entries.end(), [&due](const PaintDemandEntry& a, const PaintDemandEntry& b) {
        const qint64 dueA = due(a);
        const qint64 dueB = due(b);
        if (dueA != dueB)
            return dueA < dueB;
        return a.orderNumber < b.orderNumber;
    });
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
        if (keys[a].title != keys[b].title)
            return keys[a].title < keys[b].title;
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

    PaintDemandSummary summary;
    QList<PaintDemandLine>& lines = summary.lines;
    QHash<const Powder*, qsizetype> powderLines;
    QHash<QString, qsizetype> missingLines;
    QSet<QString> counted;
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
            // A paint's line is found by the card itself, so the common case builds no key text.
            qsizetype lineIndex = usable ? powderLines.value(usable, -1) : -1;
            QString missingKey;
            if (!usable) {
                missingKey = QStringLiteral("missing:") + name(layer) + QLatin1Char(':') + colourText;
                lineIndex = missingLines.value(missingKey, -1);
            }
            if (lineIndex < 0) {
                PaintDemandLine line;
                line.colourText = colourText;
                if (usable) {
                    line.key = QStringLiteral("powder:") + usable->id;
                    line.powder = *usable;
                    if (usable->supplierId)
                        line.supplierName = options.supplierNames.value(*usable->supplierId);
                } else {
                    line.key = missingKey;
                }
                lines.append(std::move(line));
                lineIndex = lines.size() - 1;
                if (usable)
                    powderLines.insert(usable, lineIndex);
                else
                    missingLines.insert(missingKey, lineIndex);
            }

            PaintDemandEntry entry;
            entry.orderId = order.id;
            entry.orderNumber = order.number;
            entry.itemName = order.itemName;
            entry.isInternal = order.isInternal;
            entry.layer = layer;
            entry.neededGrams = usage.grams;
            entry.dueAt = order.dueAt;
            entry.partial = usage.partial;
            if (usable) {
                entry.note = usage.note;
            } else {
                QString reason = missingPaintReason(powderId, assigned);
                if (usage.note)
                    reason += QLatin1Char(' ') + *usage.note;
                entry.note = std::move(reason);
            }
            lines[lineIndex].entries.append(std::move(entry));
        }
    }
    summary.orderCount = int(counted.size());

    for (PaintDemandLine& line : lines)
        sortEntries(line.entries);
    lines = sortedLines(std::move(lines));
    return summary;
}

} // namespace tinctoria
