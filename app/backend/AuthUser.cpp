/*
 * Reads the account object into AuthUser and writes it back, insisting only on a non-empty text id
 * and leaving other fields at their defaults when absent or of the wrong type.
 */
#include "backend/AuthUser.h"

#include "base/Errors.h"

namespace tinctoria {

using Json = nlohmann::ordered_json;

AuthUser authUserFromJson(const Json& json)
{
    if (!json.is_object())
        throw FormatError(QStringLiteral("Niepoprawne dane użytkownika: oczekiwano obiektu"));
    const auto id = json.find("id");
    if (id == json.end() || !id->is_string() || id->get<std::string>().empty())
        throw FormatError(QStringLiteral("Niepoprawne dane użytkownika: brak \"id\""));
    AuthUser user;
    user.id = QString::fromStdString(id->get<std::string>());
    if (const auto email = json.find("email"); email != json.end() && email->is_string())
        user.email = QString::fromStdString(email->get<std::string>());
    if (const auto meta = json.find("user_metadata"); meta != json.end() && meta->is_object())
        user.userMetadata = *meta;
    if (const auto meta = json.find("app_metadata"); meta != json.end() && meta->is_object())
        user.appMetadata = *meta;
    user.raw = json;
    return user;
}

Json toJson(const AuthUser& user)
{
    // Starting from raw carries along keys that have no field here; the fields are written over it
    // afterwards, so changes to them win.
    Json json = user.raw.is_object() ? user.raw : Json::object();
    json["id"] = user.id.toStdString();
    json["email"] = user.email.toStdString();
    json["user_metadata"] = user.userMetadata;
    // An account read without app_metadata does not gain an empty one, while one that had it gets
    // the current value, even if empty.
    if (!user.appMetadata.empty() || json.contains("app_metadata"))
        json["app_metadata"] = user.appMetadata;
    return json;
}

} // namespace tinctoria
