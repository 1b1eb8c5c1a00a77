#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace tinctoria {

// The signed-in account as the authentication service describes it. `raw` keeps the whole object so a saved
// session writes back what it read.
struct AuthUser {
    QString id;
    QString email;
    nlohmann::ordered_json userMetadata = nlohmann::ordered_json::object();
    nlohmann::ordered_json appMetadata = nlohmann::ordered_json::object();
    nlohmann::ordered_json raw = nlohmann::ordered_json::object();

    bool operator==(const AuthUser&) const = default;
};

// Throws FormatError without an "id".
AuthUser authUserFromJson(const nlohmann::ordered_json& json);
nlohmann::ordered_json toJson(const AuthUser& user);

} // namespace tinctoria
