/*
 * Turns UTF-8 text into JSON trees and back, and reads typed values out of JSON maps, reporting
 * bad input as FormatError with a Polish message. Text passes a bracket-depth scan before
 * nlohmann's parser sees it. The require and opt readers share one lookup, find(), which treats a
 * null like a missing key: required() makes that an error, the nullable readers an empty optional,
 * and the readers with a fallback build on those. valueAt(), valueOrNull(), textOrEmpty() and
 * isTrue() are the lenient side and accept a value that is no map.
 */
#include "base/Json.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tinctoria::json {

namespace {

// A string_view need not end in a NUL, so the length is passed along.
QString keyName(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }

[[noreturn]] void fail(std::string_view key, const char* problem)
{
    throw FormatError(QStringLiteral("Pole \"") + keyName(key) + QStringLiteral("\": ") + QString::fromUtf8(problem));
}

// The pointer leads into the map itself, so it holds only while the map lives and is not changed.
const Json* find(const Json& map, std::string_view key)
{
    if (!map.is_object())
        throw FormatError(QStringLiteral("Oczekiwano obiektu JSON przy polu \"") + keyName(key) + QLatin1Char('"'));
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json& required(const Json& map, std::string_view key)
{
    const Json* found = find(map, key);
    if (!found)
        fail(key, "brak wymaganej wartości");
    return *found;
}

// nlohmann keeps an integer as unsigned, signed or real, and each form has its own range risk. The
// unsigned test has to come first because is_number_integer() is true for unsigned values too:
// 9223372036854775808 would otherwise come out negative.
qint64 toInt(const Json& value, std::string_view key)
{
    if (value.is_number_unsigned()) {
        // Above the signed range the value would wrap round to a negative one.
        if (value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            fail(key, "liczba poza zakresem");
        return qint64(value.get<quint64>());
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        // Converting a real outside the 64-bit range is undefined, so it is refused first (2^63 is exact here).
        const double d = std::trunc(value.get<double>());
        constexpr double limit = 9223372036854775808.0;
        // The bounds are lopsided on purpose: -2^63 is the smallest qint64 and passes, while 2^63
        // is one above the largest and fails. Truncation came earlier, so -2.7 gives -2.
        if (!std::isfinite(d) || d >= limit || d < -limit)
            fail(key, "liczba poza zakresem");
        return static_cast<qint64>(d);
    }
    fail(key, "oczekiwano liczby");
}

Instant toInstant(const Json& value, std::string_view key)
{
    if (!value.is_string())
        fail(key, "oczekiwano tekstu z datą");
    const auto parsed = Instant::parseIso(qstr(value.get<std::string>()));
    if (!parsed)
        fail(key, "nieprawidłowa data");
    return *parsed;
}

// Counts the nesting of brackets outside texts. For valid JSON that is its depth; for anything else the parser
// gives the error, and the parser itself never recurses, so only valid deep documents need stopping here.
bool withinMaxDepth(const QByteArray& text)
{
    // Scanning bytes is enough for UTF-8, since every byte of a multi-byte character is 0x80 or
    // above and cannot pass for a quote or a bracket.
    int depth = 0;
    bool inText = false;
    const char* it = text.constBegin();
    const char* const end = text.constEnd();
    for (; it != end; ++it) {
        const char c = *it;
        // Brackets in a text do not count: {"a":"[["} has depth 1.
        if (inText) {
            if (c == '\\') {
                // The byte after a backslash is skipped, so an escaped quote does not end the
                // text. Input that stops right after the backslash is left for the parser to
                // refuse.
                if (++it == end)
                    break;
            } else if (c == '"') {
                inText = false;
            }
            continue;
        }
        switch (c) {
        case '"':
            inText = true;
            break;
        case '[':
        case '{':
            // With the limit at 512, the 512th open bracket passes and the 513th stops the scan.
            if (++depth > maxDepth)
                return false;
            break;
        case ']':
        case '}':
            // Surplus closing brackets push the count below zero; the parser refuses such text.
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

[[noreturn]] void failTooDeep()
{
    throw FormatError(QStringLiteral("Nieprawidłowy JSON: zagnieżdżenie głębsze niż %1 poziomów").arg(maxDepth));
}

} // namespace

std::string utf8(const QString& text)
{
    // Most texts of a record (ids, dates, modes) are ASCII: copied straight into a string of the exact size.
    // QString::toStdString encodes into a QByteArray first and copies that; it stays the encoder for all other
    // texts, so their bytes (a lone surrogate's replacement included) are Qt's.
    const auto* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    if (std::any_of(chars, chars + size, [](char16_t c) { return c >= 0x80; }))
        return text.toStdString();
    std::string out(std::size_t(size), '\0');
    // Narrowing loses nothing, as every unit is below 0x80 here.
    std::transform(chars, chars + size, out.begin(), [](char16_t c) { return char(c); });
    return out;
}

Json value(const std::optional<QString>& text) { return text ? value(*text) : Json(nullptr); }
// A NaN or infinity stays in the tree as a number, but nlohmann prints it as null.
Json value(const std::optional<double>& number) { return number ? Json(*number) : Json(nullptr); }
Json value(const std::optional<Instant>& instant) { return instant ? value(instant->toIso()) : Json(nullptr); }

Json value(const QStringList& texts)
{
    // Started as an array so that an empty list is written as [] and not as null, which a default
    // Json would be.
    Json out = Json::array();
    for (const QString& text : texts)
        out.push_back(utf8(text));
    return out;
}

Json parse(const QByteArray& utf8Text)
{
    if (!withinMaxDepth(utf8Text))
        failTooDeep();
    try {
        return Json::parse(utf8Text.constBegin(), utf8Text.constEnd());
    } catch (const Json::out_of_range& error) {
        // A number past the range of a double (1e400) is as much damage as a syntax error.
        throw FormatError(QStringLiteral("Nieprawidłowy JSON: liczba poza zakresem (") + QString::fromUtf8(error.what())
                          + QLatin1Char(')'));
    } catch (const Json::exception& error) {
        throw FormatError(QStringLiteral("Nieprawidłowy JSON: ") + QString::fromUtf8(error.what()));
    }
}

Json parseOrDiscarded(const QByteArray& utf8Text)
{
    if (!withinMaxDepth(utf8Text))
        return Json(Json::value_t::discarded);
    // No callback and no exceptions: failures come back as the discarded value instead.
    return Json::parse(utf8Text.constBegin(), utf8Text.constEnd(), nullptr, false);
}

bool isReadable(const QByteArray& utf8Text)
{
    return withinMaxDepth(utf8Text) && Json::accept(utf8Text.constBegin(), utf8Text.constEnd());
}

QByteArray dump(const Json& value, int indent)
{
    // Compact for a negative indent. Letters outside ASCII are written as they are, and invalid
    // UTF-8 becomes U+FFFD where the default handler would throw.
    const std::string text = value.dump(indent, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

MapBuilder::MapBuilder(std::size_t keyCount)
    : m_map(Json::object())
{
    // The count only saves reallocations; adding more keys than announced still works.
    m_map.get_ref<Json::object_t&>().reserve(keyCount);
}

// Keys must be distinct: the check is a debug assertion, and without it a repeated key would be
// stored twice, with lookups finding the first.
void MapBuilder::add(std::string_view key, Json value)
{
    auto& map = m_map.get_ref<Json::object_t&>();
    Q_ASSERT(std::none_of(map.begin(), map.end(), [key](const auto& entry) { return entry.first == key; }));
    // Appending through the underlying vector bypasses the ordered map's own search for an equal
    // key.
    map.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(std::move(value)));
}

// Ends the builder's use: the moved-from map is null, so a later add() would throw from get_ref().
Json MapBuilder::take() { return std::move(m_map); }

// Hands back the same object, not a copy, so the argument must outlive the result.
const Json& requireMap(const Json& value, std::string_view what)
{
    if (!value.is_object())
        throw FormatError(QStringLiteral("Oczekiwano obiektu JSON: ") + keyName(what));
    return value;
}

// Throws for a value that is no map, unlike isTrue() and valueAt().
bool has(const Json& map, std::string_view key) { return find(map, key) != nullptr; }

Json valueOrNull(const Json& map, std::string_view key)
{
    const Json* value = valueAt(map, key);
    return value ? *value : Json();
}

// Unlike find(), a key holding null gives a pointer to that null, and a value that is no map gives
// nullptr instead of an error.
const Json* valueAt(const Json& map, std::string_view key)
{
    if (!map.is_object())
        return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

bool isTrue(const Json& map, std::string_view key)
{
    // nlohmann's find() returns end() on anything but a map, so no separate check is needed. The
    // type test before get<bool>() keeps other types from throwing.
    const auto it = map.find(key);
    return it != map.end() && it->is_boolean() && it->get<bool>();
}

QString requireString(const Json& map, std::string_view key)
{
    const Json& v = required(map, key);
    if (!v.is_string())
        fail(key, "oczekiwano tekstu");
    return qstr(v.get<std::string>());
}

// Integers are accepted and converted; beyond 2^53 a double may round them.
double requireNumber(const Json& map, std::string_view key)
{
    const Json& v = required(map, key);
    if (!v.is_number())
        fail(key, "oczekiwano liczby");
    return v.get<double>();
}

qint64 requireInt(const Json& map, std::string_view key) { return toInt(required(map, key), key); }

bool requireBool(const Json& map, std::string_view key)
{
    const Json& v = required(map, key);
    if (!v.is_boolean())
        fail(key, "oczekiwano wartości logicznej");
    return v.get<bool>();
}

Instant requireInstant(const Json& map, std::string_view key) { return toInstant(required(map, key), key); }

// The fallback stands in for a missing key or null only; a stored empty text is returned as it is.
QString optString(const Json& map, std::string_view key, const QString& fallback)
{
    return optNullableString(map, key).value_or(fallback);
}

QString textOrEmpty(const Json& map, std::string_view key)
{
    const Json* value = valueAt(map, key);
    return value && value->is_string() ? qstr(value->get_ref<const std::string&>()) : QString();
}

double optNumber(const Json& map, std::string_view key, double fallback)
{
    return optNullableNumber(map, key).value_or(fallback);
}

qint64 optInt(const Json& map, std::string_view key, qint64 fallback)
{
    return optNullableInt(map, key).value_or(fallback);
}

bool optBool(const Json& map, std::string_view key, bool fallback)
{
    return optNullableBool(map, key).value_or(fallback);
}

std::optional<QString> optNullableString(const Json& map, std::string_view key)
{
    const Json* v = find(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        fail(key, "oczekiwano tekstu");
    return qstr(v->get<std::string>());
}

std::optional<double> optNullableNumber(const Json& map, std::string_view key)
{
    const Json* v = find(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        fail(key, "oczekiwano liczby");
    return v->get<double>();
}

// A number outside the 64-bit range throws; it does not count as missing.
std::optional<qint64> optNullableInt(const Json& map, std::string_view key)
{
    const Json* v = find(map, key);
    if (!v)
        return std::nullopt;
    return toInt(*v, key);
}

std::optional<bool> optNullableBool(const Json& map, std::string_view key)
{
    const Json* v = find(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        fail(key, "oczekiwano wartości logicznej");
    return v->get<bool>();
}

// An unreadable date throws too, so an empty result means just missing or null.
std::optional<Instant> optInstant(const Json& map, std::string_view key)
{
    const Json* v = find(map, key);
    if (!v)
        return std::nullopt;
    return toInstant(*v, key);
}

QStringList optStringList(const Json& map, std::string_view key)
{
    QStringList out;
    const Json* v = find(map, key);
    if (!v)
        return out;
    if (!v->is_array())
        fail(key, "oczekiwano listy");
    for (const Json& element : *v) {
        // A null inside the list is not skipped: ["a", null] fails as a whole.
        if (!element.is_string())
            fail(key, "oczekiwano listy tekstów");
        out.push_back(qstr(element.get<std::string>()));
    }
    return out;
}

QString qstr(const std::string& text)
{
    // A decoder carries an unfinished byte sequence over to its next input, so each text gets a
    // new one.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
}

QString textForm(const Json& value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return qstr(value.get_ref<const std::string&>());
    // Numbers keep their stored kind, 12 giving "12" and 12.0 giving "12.0"; lists and maps come
    // out as compact JSON.
    return qstr(value.dump());
}

} // namespace tinctoria::json
