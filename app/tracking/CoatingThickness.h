#pragma once
// Coating thickness readings as the measurement form takes them and the measurements dialog shows them: micrometres
// typed with a comma or a point, the checks of each field, and the texts of one recorded measurement.

#include "records/CoatingMeasurement.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

inline constexpr double maxMicrons = 100000.0;
inline constexpr int maxMeasurementsPerOrder = 100;
inline constexpr int maxMeasurementPoints = 50;
inline constexpr int maxMeasurementShortText = 200;
inline constexpr int maxMeasurementNotes = 2000;

// The text trimmed, every "," read as ".", as a decimal number; none for anything else.
std::optional<double> parseMicrons(const QString& text);
// "Podaj 0–100 000 µm." unless the text gives a finite reading from 0 to 100 000; a blank text passes only when
// `emptyAllowed`.
std::optional<QString> micronsValidator(const QString& text, bool emptyAllowed);
// Two decimals with a decimal comma: "12,50".
QString formatMicrons(double microns);

// One point row of the form as typed.
struct CoatingPointFields {
    QString place;
    QString reading;
};

// The form's texts as typed; a new form starts with one row "Punkt 1".
struct CoatingThicknessFields {
    QString inspector;
    QString device;
    QString notes;
    QString minimum;
    QString maximum;
    QList<CoatingPointFields> points{{QStringLiteral("Punkt 1"), {}}};

    // The place of a row added after `rowCount` rows: named after the number of rows it makes.
    static QString newPointPlace(qsizetype rowCount);
};

// What is wrong with each field, none where it passes; the rows' errors in row order.
struct CoatingThicknessErrors {
    std::optional<QString> inspector;
    std::optional<QString> device;
    std::optional<QString> notes;
    std::optional<QString> minimum;
    std::optional<QString> maximum;
    QList<std::optional<QString>> places;
    QList<std::optional<QString>> readings;

    bool any() const;
};

CoatingThicknessErrors checkCoatingThicknessFields(const CoatingThicknessFields& fields);

// The measurement of fields that passed their checks, or the form's message when the minimum lies above the
// maximum ("Minimum nie może być większe od maksimum.").
struct CoatingMeasurementDraft {
    std::optional<CoatingMeasurement> measurement;
    std::optional<QString> message;
};
CoatingMeasurementDraft buildCoatingMeasurement(const CoatingThicknessFields& fields, const QString& id,
                                                const Instant& measuredAt);

// One recorded measurement as its card shows it: the title, the line under it and the lines shown expanded.
struct CoatingMeasurementText {
    QString title;
    QString subtitle;
    QStringList details;
};
CoatingMeasurementText describeCoatingMeasurement(const CoatingMeasurement& measurement);

} // namespace tinctoria
