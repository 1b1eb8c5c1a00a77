/*
 * Turns the typed texts of a coating thickness form into a measurement, and a measurement into
 * display texts. checkCoatingThicknessFields gathers an optional error for each field;
 * buildCoatingMeasurement then parses the same texts again without repeating those checks, so the
 * check has to come first. Validation and building share parseMicrons, so a number is read the
 * same way when checked and when stored. describeCoatingMeasurement derives the average, the
 * extremes and the range verdict from the points on each call.
 */
#include "tracking/CoatingThickness.h"

#include <algorithm>
#include <cmath>

namespace tinctoria {

namespace {

const QString micronsRangeText = QStringLiteral("Podaj 0–100 000 µm.");

// Measures the trimmed text, since that is what gets stored, so surrounding spaces do not count.
// The length is in UTF-16 units, and a text of exactly `limit` units passes.
std::optional<QString> measurementTextTooLong(const QString& text, qsizetype limit)
{
    if (text.trimmed().size() > limit)
        return QStringLiteral("Wpisz najwyżej %1 znaków.").arg(limit);
    return std::nullopt;
}

std::optional<QString> requiredMeasurementText(const QString& text, const QString& blankText)
{
    if (text.trimmed().isEmpty())
        return blankText;
    return measurementTextTooLong(text, maxMeasurementShortText);
}

} // namespace

std::optional<double> parseMicrons(const QString& text)
{
    QString decimal = text.trimmed();
    decimal.replace(QLatin1Char(','), QLatin1Char('.'));
    if (decimal.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = decimal.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QString> micronsValidator(const QString& text, bool emptyAllowed)
{
    if (emptyAllowed && text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<double> value = parseMicrons(text);
    if (!value || !std::isfinite(*value) || *value < 0.0 || *value > maxMicrons)
        return micronsRangeText;
    return std::nullopt;
}

QString formatMicrons(double microns)
{
    return QString::number(microns, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString CoatingThicknessFields::newPointPlace(qsizetype rowCount)
{
    return QStringLiteral("Punkt %1").arg(rowCount + 1);
}

bool CoatingThicknessErrors::any() const
{
    const auto set = [](const std::optional<QString>& error) { return error.has_value(); };
    return inspector || device || notes || minimum || maximum || std::any_of(places.cbegin(), places.cend(), set)
           || std::any_of(readings.cbegin(), readings.cend(), set);
}

CoatingThicknessErrors checkCoatingThicknessFields(const CoatingThicknessFields& fields)
{
    CoatingThicknessErrors errors;
    errors.inspector = requiredMeasurementText(fields.inspector, QStringLiteral("Podaj osobę wykonującą pomiar."));
    errors.device = measurementTextTooLong(fields.device, maxMeasurementShortText);
    errors.notes = measurementTextTooLong(fields.notes, maxMeasurementNotes);
    errors.minimum = micronsValidator(fields.minimum, true);
    errors.maximum = micronsValidator(fields.maximum, true);
    // Each row appends one entry to both lists, an empty one where it passes, so index i in
    // `places` and `readings` belongs to row i of the form.
    for (const CoatingPointFields& point : fields.points) {
        errors.places.append(requiredMeasurementText(point.place, QStringLiteral("Opisz miejsce pomiaru.")));
        errors.readings.append(micronsValidator(point.reading, false));
    }
    return errors;
}

CoatingMeasurementDraft buildCoatingMeasurement(const CoatingThicknessFields& fields, const QString& id,
                                                const Instant& measuredAt)
{
    CoatingMeasurementDraft draft;
    const std::optional<double> minimum = parseMicrons(fields.minimum);
    const std::optional<double> maximum = parseMicrons(fields.maximum);
    // A blank limit parses to none and means no limit on that side, so the two are compared only
    // when both are given. Equal limits pass.
    if (minimum && maximum && *minimum > *maximum) {
        draft.message = QStringLiteral("Minimum nie może być większe od maksimum.");
        return draft;
    }
    CoatingMeasurement measurement;
    measurement.id = id;
    measurement.measuredAt = measuredAt;
    measurement.inspector = fields.inspector.trimmed();
    measurement.device = fields.device.trimmed();
    measurement.notes = fields.notes.trimmed();
    measurement.minimum = minimum;
    measurement.maximum = maximum;
    // The fallback would record an unreadable text as a genuine-looking 0 µm; checking the fields
    // beforehand, which refuses blank and malformed readings, keeps it from being used.
    for (const CoatingPointFields& point : fields.points)
        measurement.points.append({point.place.trimmed(), parseMicrons(point.reading).value_or(0.0)});
    draft.measurement = std::move(measurement);
    return draft;
}

CoatingMeasurementText describeCoatingMeasurement(const CoatingMeasurement& measurement)
{
    CoatingMeasurementText text;
    const QList<CoatingMeasurementPoint>& points = measurement.points;
    double sum = 0.0;
    // Starts from the first point, because starting from 0 would hold the lowest at 0: readings of
    // 40 and 60 must give 40, not 0.
    double lowest = points.isEmpty() ? 0.0 : points.first().microns;
    double highest = lowest;
    bool outside = false;
    for (const CoatingMeasurementPoint& point : points) {
        sum += point.microns;
        lowest = std::min(lowest, point.microns);
        highest = std::max(highest, point.microns);
        // A reading equal to a limit is inside. The unrounded value is compared, so 49.996 against
        // a minimum of 50 is outside although it is displayed as "50,00".
        outside = outside || (measurement.minimum && point.microns < *measurement.minimum)
                  || (measurement.maximum && point.microns > *measurement.maximum);
    }
    const double average = points.isEmpty() ? 0.0 : sum / double(points.size());
    const bool ranged = measurement.minimum || measurement.maximum;

    text.title = measurement.measuredAt.toLocal().toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                 + QStringLiteral(" • Średnia ") + formatMicrons(average) + QStringLiteral(" µm");
    text.subtitle = QStringLiteral("%1 pkt • ").arg(points.size()) + measurement.inspector;
    if (ranged)
        text.subtitle += outside ? QStringLiteral(" • Poza podanym zakresem") : QStringLiteral(" • W podanym zakresie");

    text.details.append(QStringLiteral("Minimum: ") + formatMicrons(lowest) + QStringLiteral(" µm • Maksimum: ")
                        + formatMicrons(highest) + QStringLiteral(" µm"));
    if (ranged) {
        const QString from = measurement.minimum ? formatMicrons(*measurement.minimum) : QStringLiteral("bez minimum");
        const QString to = measurement.maximum ? formatMicrons(*measurement.maximum) : QStringLiteral("bez maksimum");
        text.details.append(QStringLiteral("Wymagany zakres: ") + from + QStringLiteral(" – ") + to
                            + QStringLiteral(" µm"));
    }
    if (!measurement.device.isEmpty())
        text.details.append(QStringLiteral("Miernik: ") + measurement.device);
    for (const CoatingMeasurementPoint& point : points)
        text.details.append(point.place + QStringLiteral(": ") + formatMicrons(point.microns) + QStringLiteral(" µm"));
    if (!measurement.notes.isEmpty())
        text.details.append(QStringLiteral("Uwagi: ") + measurement.notes);
    return text;
}

} // namespace tinctoria
