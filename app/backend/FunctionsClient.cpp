/*
 * Calls a server function by POSTing JSON through BackendClient and decoding what comes back. A
 * transport failure and a non-2xx reply both leave as a BackendError of kind Function, so callers
 * handle one error type for the two.
 */
#include "backend/FunctionsClient.h"

#include "backend/BackendClient.h"
#include "base/Json.h"

#include <QUrl>

namespace tinctoria {

using Json = nlohmann::ordered_json;

namespace {

QCoro::Task<FunctionReply> doInvoke(BackendClient* client, QString name, Json body,
                                    std::chrono::milliseconds transferLimit)
{
    BackendRequest request;
    request.method = "POST";
    // Encoding turns a slash in the name into %2F, which keeps the name a single path segment.
    request.path = QStringLiteral("/functions/v1/") + QString::fromLatin1(QUrl::toPercentEncoding(name));
    request.body = QByteArray::fromStdString(body.dump());
    request.setHeader("Content-Type", "application/json");
    request.transferTimeout = transferLimit;
    BackendReply reply;
    std::optional<NetworkError> unreachable;
    try {
        reply = co_await client->send(std::move(request));
    } catch (const NetworkError& error) {
        unreachable = error;
    }
    if (unreachable) {
        BackendError error(BackendErrorKind::Function, 0, QString(),
                           QStringLiteral("Failed to send a request to the Edge Function"), unreachable->text());
        error.setDetailsJson(Json(unreachable->text().toStdString()));
        throw error;
    }
    if (!reply.ok())
        throw functionError(reply);
    FunctionReply result;
    result.status = reply.status;
    // A blank body leaves the result's body null; text that is not JSON is kept as a JSON string.
    if (!reply.body.trimmed().isEmpty()) {
        result.body = json::parseOrDiscarded(reply.body);
        if (result.body.is_discarded())
            result.body = Json(reply.body.toStdString());
    }
    co_return result;
}

} // namespace

QCoro::Task<FunctionReply> FunctionsClient::invoke(const QString& name, const Json& body,
                                                   std::chrono::milliseconds transferLimit) const
{
    // The coroutine owns copies of the name and body and takes the client pointer, so it does not
    // depend on this object while suspended, but the BackendClient must outlive it.
    return doInvoke(m_client, name, body, transferLimit);
}

} // namespace tinctoria
