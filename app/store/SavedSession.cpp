/*
 * Works out where a saved session is kept and whether it belongs to the configured backend. The
 * check runs inwards: session JSON, access token, the token's middle part, its "iss" text, then
 * the address in it, and the first step that fails ends it with false.
 */
#include "store/SavedSession.h"

#include "base/Json.h"
#include "base/Utf8Text.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tinctoria {

namespace {

const QString sessionKeyBase = QStringLiteral("tinctoria_desk_supabase_session_v1");

std::optional<QString> textMember(const Json& object, const char* name)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<Json> parseObject(const QByteArray& utf8)
{
    Json parsed = json::parseOrDiscarded(utf8);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

// The token's middle part: base64url (either alphabet accepted), padding added, decoded strictly.
std::optional<QByteArray> decodePayload(QString part)
{
    part.replace(QLatin1Char('+'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('_'));
    // Four base64 characters carry three bytes, so one left over holds just six bits and cannot
    // form a byte. A length of 5 is refused, while 6 gets two "=" and becomes 8.
    if (part.size() % 4 == 1)
        return std::nullopt;
    while (part.size() % 4 != 0)
        part.append(QLatin1Char('='));
    const auto decoded = QByteArray::fromBase64Encoding(part.toLatin1(), QByteArray::Base64UrlEncoding
                                                                             | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QString withoutTrailingSlashes(QString path)
{
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString sessionStorageKey(const QString& projectRef, const QString& legacyProjectRef)
{
    if (projectRef == legacyProjectRef)
        return sessionKeyBase;
    return sessionKeyBase + QLatin1Char('_') + projectRef;
}

bool isSessionForThisBackend(const QString& savedSession, const QString& baseUrl)
{
    const std::optional<Json> session = parseObject(savedSession.toUtf8());
    if (!session)
        return false;
    const std::optional<QString> token = textMember(*session, "access_token");
    if (!token)
        return false;
    const QStringList parts = token->split(QLatin1Char('.'));
    // A signed token has three parts joined by dots: header, payload and signature. The claims are
    // in the second.
    if (parts.size() != 3)
        return false;
    const std::optional<QByteArray> payloadBytes = decodePayload(parts.at(1));
    if (!payloadBytes)
        return false;
    // Strict decoding turns malformed bytes into a failure instead of replacement characters that
    // could pass into the JSON.
    const std::optional<QString> payloadText = decodeUtf8Strictly(*payloadBytes);
    if (!payloadText)
        return false;
    const std::optional<Json> payload = parseObject(payloadText->toUtf8());
    if (!payload)
        return false;
    const std::optional<QString> issuerText = textMember(*payload, "iss");
    if (!issuerText)
        return false;
    const QUrl issuer(*issuerText, QUrl::StrictMode);
    const QUrl base(baseUrl.trimmed(), QUrl::StrictMode);
    // Two addresses without a host would compare as equal below, so the issuer must have one.
    if (!issuer.isValid() || !base.isValid() || issuer.host().isEmpty())
        return false;
    // The path has to match whole: "/auth/v1/" passes once its slash is cut, "/auth/v1/x" does
    // not.
    return issuer.host() == base.host() && withoutTrailingSlashes(issuer.path()) == QLatin1String("/auth/v1");
}

std::optional<QString> legacySessionFilePath(const QString& dataFilePath, const QString& projectRef,
                                             const QString& legacyProjectRef)
{
    if (projectRef != legacyProjectRef)
        return std::nullopt;
    // This only builds the path; whether the file exists is left to the caller.
    return QFileInfo(dataFilePath).absoluteDir().filePath(QStringLiteral("session.json"));
}

} // namespace tinctoria
