#pragma once

#include "base/Instant.h"
#include "base/Json.h"

#include <QString>

namespace tinctoria {

// One recorded painting run of an order. Read from coating_runs (written there only by the backend's painting
// operation); local key "coatingRecords".
struct CoatingRecord {
    QString orderId;
    Instant createdAt;
    double areaM2 = 0.0;
    double powderUsedKg = 0.0;

    bool operator==(const CoatingRecord&) const = default;

    // Missing amounts read as 0; createdAt is held in local time. Throws FormatError.
    static CoatingRecord fromRow(const Json& row);
    // Both amounts are required; createdAt as stored. Throws FormatError.
    static CoatingRecord fromJson(const Json& map);
    // {orderId, createdAt, areaM2, powderUsedKg}
    Json toJson() const;
};

} // namespace tinctoria
