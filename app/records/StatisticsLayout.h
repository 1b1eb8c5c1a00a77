#pragma once

#include "base/Json.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace tinctoria {

// Which statistics tiles one company hides on this device. Saved in the data file as {"hidden": [ids]}.
struct StatisticsLayout {
    QSet<QString> hidden;

    bool operator==(const StatisticsLayout&) const = default;

    bool isHidden(const QString& tileId) const { return hidden.contains(tileId); }

    // The twelve tile ids, in the statistics page's order.
    static const QStringList& tileIds();
    static bool isTileId(const QString& id);

    // Keeps the known tile ids of an object's "hidden" list; anything else reads as nothing hidden. Never throws.
    static StatisticsLayout fromJson(const Json& value);
    // The hidden ids sorted in ascending text order.
    Json toJson() const;
};

} // namespace tinctoria
