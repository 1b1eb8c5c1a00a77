#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace tinctoria::localbackend {

// Who sent a request: anonymous (only the API key) or a signed-in user with the claims of their access token.
struct Caller {
    QString role = QStringLiteral("anon");
    nlohmann::ordered_json claims;
    QString userId;
    QString sessionId;

    bool signedIn() const { return !userId.isEmpty(); }
};

} // namespace tinctoria::localbackend
