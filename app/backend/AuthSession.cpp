/*
 * Converts a session between the service's JSON and AuthSession, strict about the tokens and the
 * user but lenient about type and times, and leaves the user part to the AuthUser functions.
 */
#include "backend/AuthSession.h"

#include "base/Errors.h"

namespace tinctoria {

using Json = nlohmann::ordered_json;

namespace {

// A missing key, a value of another type and an empty string all count as absent and throw.
QString requiredText(const Json& json, const char* key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string() || it->get<std::string>().empty())
        throw FormatError(QStringLiteral("Niepoprawna sesja: brak \"%1\"").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

// Absent or non-numeric values give 0, which the caller reads as not given; a fraction is cut, so
// 3600.5 becomes 3600.
qint64 optionalInt(const Json& json, const char* key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number())
        return 0;
    return it->is_number_integer() ? it->get<qint64>() : qint64(it->get<double>());
}

} // namespace

AuthSession authSessionFromJson(const Json& json, qint64 nowSecs)
{
    if (!json.is_object())
        throw FormatError(QStringLiteral("Niepoprawna sesja: oczekiwano obiektu"));
    AuthSession session;
    session.accessToken = requiredText(json, "access_token");
    session.refreshToken = requiredText(json, "refresh_token");
    if (const auto type = json.find("token_type"); type != json.end() && type->is_string())
        session.tokenType = QString::fromStdString(type->get<std::string>());
    session.expiresIn = optionalInt(json, "expires_in");
    session.expiresAt = optionalInt(json, "expires_at");
    // At nowSecs 1000 an expires_in of 3600 gives 4600. With neither field the session expires at
    // nowSecs, so restoreSession refreshes it at once. A saved expires_at is kept, so loading does
    // not prolong a session.
    if (session.expiresAt == 0)
        session.expiresAt = nowSecs + session.expiresIn;
    const auto user = json.find("user");
    if (user == json.end())
        throw FormatError(QStringLiteral("Niepoprawna sesja: brak \"user\""));
    session.user = authUserFromJson(*user);
    return session;
}

Json toJson(const AuthSession& session)
{
    Json json = Json::object();
    json["access_token"] = session.accessToken.toStdString();
    json["token_type"] = session.tokenType.toStdString();
    json["expires_in"] = session.expiresIn;
    json["expires_at"] = session.expiresAt;
    json["refresh_token"] = session.refreshToken.toStdString();
    json["user"] = toJson(session.user);
    return json;
}

} // namespace tinctoria
