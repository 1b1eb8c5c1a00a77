/*
 * Decodes a failed reply into the BackendError of the service family that sent it. Each decoder
 * parses the body once and reads the message and code under its own family's keys. The REST, auth
 * and storage decoders fall back to the raw body text, then to the HTTP status, when no message is
 * found; the function decoder keeps a fixed message and hands over the whole body as details.
 */
#include "backend/BackendReply.h"
#include "base/Json.h"

#include <nlohmann/json.hpp>

namespace tinctoria {

namespace {

using Json = nlohmann::ordered_json;

Json parseBody(const QByteArray& body)
{
    // A blank body becomes JSON null, and one that is not JSON becomes a JSON string holding its
    // text.
    if (body.trimmed().isEmpty())
        return nullptr;
    Json parsed = json::parseOrDiscarded(body);
    if (parsed.is_discarded())
        return Json(body.toStdString());
    return parsed;
}

// A JSON value as one line of text: texts as they are, everything else in JSON spelling, null as nothing.
QString textOf(const Json& value)
{
    if (value.is_null() || value.is_discarded())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// A body that is not an object, a missing key and a null value all give an empty text, so callers
// need only test isEmpty(). A numeric code such as 42 comes out as "42".
QString field(const Json& body, const char* key)
{
    if (!body.is_object())
        return {};
    const auto it = body.find(key);
    return it == body.end() ? QString() : textOf(*it);
}

QString fallbackMessage(const BackendReply& reply, const Json& body)
{
    // A body that is a JSON string is shown without its quotes. With an empty body and status 502
    // the result is "HTTP 502".
    const QString text = body.is_string() ? textOf(body) : QString::fromUtf8(reply.body).trimmed();
    if (!text.isEmpty())
        return text.left(2000);
    return QStringLiteral("HTTP %1").arg(reply.status);
}

QString firstOf(const Json& body, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const QString value = field(body, key);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

} // namespace

QByteArray BackendReply::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

BackendError restError(const BackendReply& reply)
{
    const Json body = parseBody(reply.body);
    QString message = field(body, "message");
    if (message.isEmpty())
        message = fallbackMessage(reply, body);
    return BackendError(BackendErrorKind::Rest, reply.status, field(body, "code"), message, field(body, "details"),
                        field(body, "hint"));
}

BackendError authError(const BackendReply& reply)
{
    const Json body = parseBody(reply.body);
    QString message = firstOf(body, {"msg", "message", "error_description", "error"});
    if (message.isEmpty())
        message = fallbackMessage(reply, body);
    QString code = field(body, "error_code");
    // "error" counts as a code only beside "error_description"; without one it may already serve
    // as the message.
    if (code.isEmpty() && !field(body, "error_description").isEmpty())
        code = field(body, "error");
    return BackendError(BackendErrorKind::Auth, reply.status, code, message);
}

BackendError storageError(const BackendReply& reply)
{
    const Json body = parseBody(reply.body);
    QString message = field(body, "message");
    if (message.isEmpty())
        message = fallbackMessage(reply, body);
    return BackendError(BackendErrorKind::Storage, reply.status, field(body, "error"), message);
}

BackendError functionError(const BackendReply& reply)
{
    const Json body = parseBody(reply.body);
    BackendError error(BackendErrorKind::Function, reply.status, QString(),
                       QStringLiteral("Edge Function returned a non-2xx status code"), textOf(body));
    error.setDetailsJson(body);
    return error;
}

} // namespace tinctoria
