#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace tinctoria::localbackend {

// HS256 JSON web tokens: access tokens of the authentication service and the tokens of signed storage links.
class Jwt {
public:
    enum class Problem { None, Malformed, BadSignature, Expired };

    struct Verified {
        Problem problem = Problem::None;
        nlohmann::ordered_json claims;
    };

    static QByteArray sign(const nlohmann::ordered_json& claims, const QByteArray& secret);
    // Checks the form, the signature and (when present) "exp" against `now`.
    static Verified verify(const QByteArray& token, const QByteArray& secret, const QDateTime& now);
};

} // namespace tinctoria::localbackend
