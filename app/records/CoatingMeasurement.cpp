/*
 * Converts a thickness measurement to and from its JSON map and checks its bounds. fromJson ends
 * with validate, so a measurement read from a map has passed every check. toJson does not
 * validate, so code that fills the fields itself has to call validate before writing.
 */
#include "records/CoatingMeasurement.h"

#include <QRegularExpression>

#include <cmath>

namespace tinctoria {

namespace {

constexpr double kMaxMicrons = 100'000.0;
constexpr qsizetype kMaxShortText = 200;
constexpr qsizetype kMaxNotes = 2000;
constexpr qsizetype kMaxPoints = 50;

// Both ends count as valid: 0 and 100 000 pass, while negative, infinite and NaN values fail.
bool isReading(double value) { return std::isfinite(value) && value >= 0.0 && value <= kMaxMicrons; }

// An absent limit is valid, since each side of the range is optional.
bool isLimit(const std::optional<double>& value) { return !value || isReading(*value); }

bool isUuidText(const QString& text)
{
    // The anchors \A and \z demand the whole text; "$" would also let a trailing line feed
    // through.
    static const QRegularExpression pattern(
        QStringLiteral("\\A[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\z"));
    return pattern.match(text).hasMatch();
}

// Blankness is judged on the trimmed text but length on the full one, so 200 letters plus a space
// are too long for a limit of 200.
bool isFilled(const QString& text, qsizetype maxLength)
{
    return !text.trimmed().isEmpty() && text.size() <= maxLength;
}

} // namespace

CoatingMeasurementPoint CoatingMeasurementPoint::fromJson(const Json& map)
{
    json::requireMap(map, "points");
    return {json::requireString(map, "place"), json::requireNumber(map, "microns")};
}

Json CoatingMeasurementPoint::toJson() const
{
    Json out = Json::object();
    out["place"] = json::utf8(place);
    out["microns"] = microns;
    return out;
}

CoatingMeasurement CoatingMeasurement::fromJson(const Json& map)
{
    json::requireMap(map, "coatingMeasurement");
    CoatingMeasurement m;
    m.id = json::requireString(map, "id");
    m.inspector = json::requireString(map, "inspector");
    m.device = json::optString(map, "device");
    m.notes = json::optString(map, "notes");
    m.measuredAt = json::requireInstant(map, "measuredAt").toLocal();
    // Checked before at(), so that absent points are reported as a FormatError with a readable
    // text.
    if (!json::has(map, "points"))
        throw FormatError(QStringLiteral("Pole \"points\": brak wymaganej wartości"));
    const Json& points = map.at("points");
    if (!points.is_array())
        throw FormatError(QStringLiteral("Pole \"points\": oczekiwano listy"));
    for (const Json& point : points)
        m.points.push_back(CoatingMeasurementPoint::fromJson(point));
    m.minimum = json::optNullableNumber(map, "minimum");
    m.maximum = json::optNullableNumber(map, "maximum");
    m.validate();
    return m;
}

Json CoatingMeasurement::toJson() const
{
    Json out = Json::object();
    out["id"] = json::utf8(id);
    // The time is held locally and written in UTC, so the stored text does not depend on the
    // computer's time zone.
    out["measuredAt"] = json::value(measuredAt.toUtc().toIso());
    out["inspector"] = json::utf8(inspector);
    out["device"] = json::utf8(device);
    out["notes"] = json::utf8(notes);
    out["minimum"] = json::value(minimum);
    out["maximum"] = json::value(maximum);
    Json list = Json::array();
    for (const CoatingMeasurementPoint& point : points)
        list.push_back(point.toJson());
    out["points"] = std::move(list);
    return out;
}

void CoatingMeasurement::validate() const
{
    // The limits are compared only when both are set: 60 to 80 passes, 80 to 60 fails, and equal
    // limits pass. A reading outside these limits is not an error here; readings are held only to
    // the general 0 to 100 000 range.
    bool ok = isUuidText(id) && isFilled(inspector, kMaxShortText) && device.size() <= kMaxShortText
              && notes.size() <= kMaxNotes && !points.isEmpty() && points.size() <= kMaxPoints && isLimit(minimum)
              && isLimit(maximum) && !(minimum && maximum && *minimum > *maximum);
    // The loop stops at the first bad point and does not run at all if an earlier check failed.
    for (qsizetype i = 0; ok && i < points.size(); ++i)
        ok = isFilled(points[i].place, kMaxShortText) && isReading(points[i].microns);
    if (!ok)
        throw FormatError(
            QStringLiteral("Uzupełnij miejsca pomiaru i odczyty od 0 do 100 000 µm. Sprawdź wymagany zakres."));
}

} // namespace tinctoria
