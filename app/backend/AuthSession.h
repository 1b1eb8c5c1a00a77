#pragma once

#include "backend/AuthUser.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace tinctoria {

// A session of the authentication service, in the service's own JSON form when saved.
struct AuthSession {
    QString accessToken;
    QString tokenType = QStringLiteral("bearer");
    qint64 expiresIn = 0;
    // Seconds since 1970 UTC.
    qint64 expiresAt = 0;
    QString refreshToken;
    AuthUser user;

    bool operator==(const AuthSession&) const = default;
};

// Reads {access_token, token_type, expires_in, expires_at, refresh_token, user}; an answer without expires_at
// expires expires_in seconds after nowSecs. Throws FormatError without both tokens or a user.
AuthSession authSessionFromJson(const nlohmann::ordered_json& json, qint64 nowSecs);
nlohmann::ordered_json toJson(const AuthSession& session);

} // namespace tinctoria
