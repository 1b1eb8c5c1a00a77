#pragma once

#include "base/Instant.h"
#include "base/Json.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

// One gauge reading: where on the part it was taken and the thickness in micrometres.
struct CoatingMeasurementPoint {
    QString place;
    double microns = 0.0;

    bool operator==(const CoatingMeasurementPoint&) const = default;

    // Both keys are required.
    static CoatingMeasurementPoint fromJson(const Json& map);
    // {place, microns}
    Json toJson() const;
};

// A coating thickness measurement of one order. The same camelCase map is used in the order row's
// coating_measurements column, the local data file, backups and the append operation's payload.
struct CoatingMeasurement {
    QString id;
    QString inspector;
    QString device;
    QString notes;
    Instant measuredAt;
    QList<CoatingMeasurementPoint> points;
    std::optional<double> minimum;
    std::optional<double> maximum;

    bool operator==(const CoatingMeasurement&) const = default;

    // Reads and validates; measuredAt is held in local time. Throws FormatError.
    static CoatingMeasurement fromJson(const Json& map);
    // {id, measuredAt (UTC), inspector, device, notes, minimum, maximum, points}; absent limits as null.
    Json toJson() const;

    // Throws FormatError with the Polish text shown to the user when any value is out of its bounds.
    void validate() const;
};

} // namespace tinctoria
