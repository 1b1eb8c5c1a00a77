#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace tinctoria {

// One row change delivered by the realtime feed. type is "INSERT", "UPDATE" or "DELETE"; record is the new row
// (empty map on delete), oldRecord the old one as far as the feed tells it.
struct RealtimeChange {
    QString schema;
    QString table;
    QString type;
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    nlohmann::ordered_json oldRecord = nlohmann::ordered_json::object();
    QString commitTimestamp;

    bool operator==(const RealtimeChange&) const = default;
};

// From the "data" map of a postgres_changes message; throws FormatError when it is not a map.
RealtimeChange realtimeChangeFromJson(const nlohmann::ordered_json& data);

} // namespace tinctoria
