#pragma once
// One paint's demand among the accepted orders: the layers of the orders that need it and how the stock covers
// them. Quantities in whole grams.

#include "base/Instant.h"
#include "records/NamedEnums.h"
#include "records/Powder.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

struct PaintDemandEntry {
    QString orderId;
    QString orderNumber;
    QString itemName;
    bool isInternal = false;
    PaintLayer layer = PaintLayer::topcoat;
    std::optional<qint64> neededGrams; // none: the usage is unknown
    std::optional<Instant> dueAt;
    std::optional<QString> note;
    bool partial = false; // some area is missing: neededGrams is a lower bound

    bool operator==(const PaintDemandEntry&) const = default;
};

struct PaintDemandLine {
    QString key; // "powder:<id>" or "missing:<layer>:<colour>"
    QString colourText;
    QString supplierName;
    std::optional<Powder> powder;
    QList<PaintDemandEntry> entries;

    bool operator==(const PaintDemandLine&) const = default;

    qint64 knownNeedGrams() const;
    // None without a paint or a finite stock figure.
    std::optional<qint64> stockGrams() const;
    std::optional<qint64> shortageGrams() const;
    // A paint is assigned and its stock falls short of the known need.
    bool hasShortage() const;
    int unknownUsageCount() const;
    int orderCount() const;
    bool needsAttention() const;
    // The labels of the layers among the entries in coating order, joined by " / ".
    QString layerNames() const;
    // A paint's RAL colour, name and finish; a missing paint's layers and colour.
    QString title() const;
};

} // namespace tinctoria
