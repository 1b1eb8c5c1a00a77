/*
 * Converts the JSON of one row change into a RealtimeChange. Only a value that is not an object is
 * refused; missing or wrongly typed fields become empty texts or empty objects.
 */
#include "backend/RealtimeChange.h"

#include "base/Errors.h"

namespace tinctoria {

using Json = nlohmann::ordered_json;

namespace {
QString text(const Json& map, const char* key)
{
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Gives an object in every case, so a null or absent record reads as a row without columns.
Json row(const Json& map, const char* key)
{
    const auto it = map.find(key);
    return it != map.end() && it->is_object() ? *it : Json::object();
}
} // namespace

RealtimeChange realtimeChangeFromJson(const Json& data)
{
    if (!data.is_object())
        throw FormatError(QStringLiteral("Niepoprawne zdarzenie zmiany: oczekiwano obiektu"));
    RealtimeChange change;
    change.schema = text(data, "schema");
    change.table = text(data, "table");
    change.type = text(data, "type");
    // The type may come under either key; "type" wins when it is a non-empty string.
    if (change.type.isEmpty())
        change.type = text(data, "eventType");
    change.record = row(data, "record");
    change.oldRecord = row(data, "old_record");
    change.commitTimestamp = text(data, "commit_timestamp");
    return change;
}

} // namespace tinctoria
