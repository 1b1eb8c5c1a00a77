#include "einvoicing/KsefHttpClient.h"

#include "backend/BackendClient.h"
#include "einvoicing/KsefAddress.h"
#include "einvoicing/KsefCallError.h"

namespace tinctoria {

KsefHttpClient::KsefHttpClient(BackendClient& backend, KsefSessionSource sessions)
    : m_backend(&backend)
    , m_sessions(std::move(sessions))
{
}

KsefPreparedCall KsefHttpClient::prepare(const QString& functionAddress, const QString& path,
                                         bool connectionScreen) const
{
    const std::optional<KsefSession> session = m_sessions ? m_sessions() : std::nullopt;
    if (!session)
        throw KsefCallError(KsefCallFailure::NoSession);
    const QUrl address(functionAddress + path, QUrl::StrictMode);
    if (!isAcceptedKsefAddress(address, connectionScreen))
        throw KsefCallError(KsefCallFailure::BadAddress);
    return KsefPreparedCall{address, *session};
}

QCoro::Task<KsefAnswer> KsefHttpClient::send(KsefPreparedCall call, QByteArray method, QByteArray body,
                                             qint64 maxAnswerBytes) const
{
    // Copied before the wait: the screen that owns this client may be gone when the answer comes.
    const KsefSessionSource sessions = m_sessions;
    BackendRequest request;
    request.method = method;
    request.address = call.address;
    request.bearer = call.session.accessToken;
    request.clientHeaders = false;
    request.followRedirects = false;
    request.answerLimits = std::pair<std::chrono::milliseconds, std::chrono::milliseconds>(headLimit, bodyLimit);
    request.transferTimeout = headLimit + bodyLimit;
    request.setHeader("Content-Type", "application/json");
    request.body = std::move(body);
    request.maxAnswerBytes = maxAnswerBytes;
    QCoro::Task<BackendReply> sending = m_backend->send(std::move(request));
    const BackendReply reply = co_await std::move(sending);
    // Only the user who started the call may see its answer: a sign-out or another sign-in meanwhile drops it
    // before its status is even looked at.
    const std::optional<KsefSession> now = sessions ? sessions() : std::nullopt;
    if (!now || now->userId != call.session.userId)
        throw KsefCallError(KsefCallFailure::SessionChanged);
    co_return KsefAnswer{reply.status, reply.body, reply.bodyCut};
}

} // namespace tinctoria
