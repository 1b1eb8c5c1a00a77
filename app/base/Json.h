#pragma once
// Typed reading and writing of JSON maps (backend rows and local files) over nlohmann::ordered_json,
// which keeps key order and tells 12 from 12.0 as stored files and text comparisons need.

#include "base/Errors.h"
#include "base/Instant.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

namespace tinctoria {

using Json = nlohmann::ordered_json;

namespace json {

// Conversions between Qt text and the UTF-8 strings the JSON library holds.
std::string utf8(const QString& text);
// A text that starts with U+FEFF keeps it (QString::fromUtf8 would drop it as a byte-order mark).
QString qstr(const std::string& text);
inline Json value(const QString& text) { return Json(utf8(text)); }
Json value(const std::optional<QString>& text); // null when none
Json value(const std::optional<double>& number);
Json value(const std::optional<Instant>& instant); // ISO text of toIso() or null
Json value(const QStringList& texts);

// The deepest nesting of lists and maps read. Files and answers of this application are a few levels deep; a
// document nested far deeper is damage, and copying or printing it would recurse once per level.
inline constexpr int maxDepth = 512;

// Parses UTF-8 text; a syntax error, a number outside the range of a double or nesting deeper than maxDepth throws
// FormatError. This file is the only place that parses JSON text: everything read from outside (files, answers,
// backups, tokens) goes through these three, and a test of the source tree keeps it so.
Json parse(const QByteArray& utf8Text);
// The same reading for text from outside that may be anything: a discarded value (is_discarded()) where parse()
// would throw, so a syntax error, an out-of-range number or too deep a nesting never reaches the tree.
Json parseOrDiscarded(const QByteArray& utf8Text);
// Whether parse() would read the text, answered without building the document.
bool isReadable(const QByteArray& utf8Text);
QByteArray dump(const Json& value, int indent = -1);

// Builds a map from keys given once each, in the order they are to be written. Json's operator[] looks for an
// earlier key of the same name on every insert, so a record of n keys built with it costs n² comparisons; the
// writers name each key once and need no search.
class MapBuilder {
public:
    explicit MapBuilder(std::size_t keyCount);
    void add(std::string_view key, Json value);
    Json take();

private:
    Json m_map;
};

// Fails with FormatError unless the value is a map.
const Json& requireMap(const Json& value, std::string_view what = "record");

// Present and not null.
bool has(const Json& map, std::string_view key);

// Whether the key holds the boolean true. A missing key, null, another type or a value that is no map reads false.
bool isTrue(const Json& map, std::string_view key);

// The value under the key of a map; a missing key reads like a null value.
Json valueOrNull(const Json& map, std::string_view key);

// The value under the key of a map where it lies, without a copy; nullptr for a missing key or a value that is no
// map.
const Json* valueAt(const Json& map, std::string_view key);

// Required values: missing, null or of another JSON type throws FormatError naming the key.
QString requireString(const Json& map, std::string_view key);
double requireNumber(const Json& map, std::string_view key);
// Any number; 4.0 reads 4, a fraction is cut off towards zero.
qint64 requireInt(const Json& map, std::string_view key);
bool requireBool(const Json& map, std::string_view key);
// An ISO 8601 text (see Instant::parseIso); an unreadable text throws FormatError.
Instant requireInstant(const Json& map, std::string_view key);

// Optional values: missing or null gives the default; a value of another JSON type throws FormatError.
QString optString(const Json& map, std::string_view key, const QString& fallback = {});
// The text under the key; empty when it is absent, null or anything but a text, and for a value that is no map.
QString textOrEmpty(const Json& map, std::string_view key);
double optNumber(const Json& map, std::string_view key, double fallback = 0.0);
qint64 optInt(const Json& map, std::string_view key, qint64 fallback = 0);
bool optBool(const Json& map, std::string_view key, bool fallback = false);
std::optional<QString> optNullableString(const Json& map, std::string_view key);
std::optional<double> optNullableNumber(const Json& map, std::string_view key);
std::optional<qint64> optNullableInt(const Json& map, std::string_view key);
std::optional<bool> optNullableBool(const Json& map, std::string_view key);
std::optional<Instant> optInstant(const Json& map, std::string_view key);
// A list of texts; missing or null gives an empty list; a non-text element throws FormatError.
QStringList optStringList(const Json& map, std::string_view key);

// The text form of any scalar as it would be printed: texts as they are, numbers and booleans in their JSON
// spelling, null as the empty text.
QString textForm(const Json& value);

// A list of records, each written by its toJson().
template<typename Record>
Json recordList(const QList<Record>& records)
{
    Json list = Json::array();
    for (const Record& record : records)
        list.push_back(record.toJson());
    return list;
}

} // namespace json
} // namespace tinctoria
