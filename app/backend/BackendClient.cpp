/*
 * Sends the backend requests and turns what comes back into replies or exceptions. send waits for
 * a fresh session, picks the bearer, builds the network request and passes it to transfer, which
 * reads on the client's own network manager or, for large answers, through AnswerReader. An answer
 * with an HTTP status is returned even when it is a refusal, and rpc, rpcBody and fetch turn
 * refusals into errors; without a status transfer throws NetworkError. AuthClient sends through
 * this same object, so send and the session code call each other.
 */
#include "backend/BackendClient.h"

#include "backend/AnswerReader.h"
#include "backend/AuthClient.h"
#include "backend/BackendLog.h"
#include "backend/FunctionsClient.h"
#include "backend/NetworkTransfer.h"
#include "backend/RealtimeChannel.h"
#include "backend/RealtimeClient.h"
#include "backend/RestQuery.h"
#include "backend/StorageClient.h"
#include "base/Json.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>

#include <memory>

namespace tinctoria {

Q_LOGGING_CATEGORY(lcBackend, "tinctoria.backend")

using Json = nlohmann::ordered_json;

namespace {

// Shorter values are left alone: replacing a few characters wherever they occur would garble
// ordinary text.
constexpr qsizetype shortestSecret = 8;
const QString hidden = QStringLiteral("[hidden]");

// Order and repeated keys are kept. Encoding both sides keeps a value from splitting the query:
// a&b is sent as a%26b, not as a second item.
QString encodeQuery(const QList<std::pair<QString, QString>>& items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const auto& [key, value] : items)
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value)));
    return parts.join(QLatin1Char('&'));
}

} // namespace

BackendClient::BackendClient(BackendSettings settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_base(m_settings.baseUrl.trimmed())
    , m_network(new QNetworkAccessManager(this))
    , m_answers(new AnswerReader(this))
    , m_auth(nullptr)
    , m_realtime(nullptr)
{
    QString path = m_base.path();
    // Request paths begin with a slash and are simply appended in urlFor. A base path of /x// is
    // cut to /x, so /auth/v1 becomes /x/auth/v1 without doubled slashes.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    m_base.setPath(path);
    m_auth = new AuthClient(*this);
    m_realtime = new RealtimeClient(RealtimeClient::socketUrlFor(m_settings.baseUrl), m_settings.apiKey, this);
    // Timer refreshes and sign-outs reach the realtime client this way too; without a session it
    // is handed an empty token.
    connect(m_auth, &AuthClient::sessionChanged, this, [this](AuthEvent, const std::optional<AuthSession>& session) {
        m_realtime->setAccessToken(session ? session->accessToken : QString());
    });
}

void BackendClient::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_auth->dispose();
    m_realtime->dispose();
}

BackendClient::~BackendClient()
{
    // Replies still awaited by some coroutine are cut loose: their waiters never resume (rather than resuming into
    // a client that is being destroyed).
    const auto replies = m_network->findChildren<QNetworkReply*>();
    // abort() makes a reply emit finished, which would wake its waiter, so the connections are
    // removed first.
    for (QNetworkReply* reply : replies) {
        reply->disconnect();
        reply->abort();
    }
}

RestQuery BackendClient::from(const QString& table) { return RestQuery(*this, table); }

StorageClient BackendClient::storage() { return StorageClient(*this); }

FunctionsClient BackendClient::functions() { return FunctionsClient(*this); }

RealtimeChannel* BackendClient::channel(const QString& name) { return m_realtime->channel(name); }

void BackendClient::removeChannel(RealtimeChannel* channel) { m_realtime->removeChannel(channel); }

// The name is encoded as one path segment, so a slash in it cannot lead to another endpoint. Null
// params are sent as {}, because the arguments travel as a JSON object.
BackendRequest BackendClient::rpcRequest(const QString& name, const Json& params) const
{
    BackendRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(QUrl::toPercentEncoding(name));
    request.body = QByteArray::fromStdString((params.is_null() ? Json::object() : params).dump());
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Content-Profile", "public");
    return request;
}

QCoro::Task<QByteArray> BackendClient::rpcBody(const QString& name, const Json& params)
{
    BackendRequest request = rpcRequest(name, params);
    request.largeAnswer = true;
    QCoro::Task<BackendReply> sending = send(std::move(request));
    const BackendReply reply = co_await std::move(sending);
    if (!reply.ok())
        throw restError(reply);
    co_return reply.body;
}

QCoro::Task<Json> BackendClient::rpc(const QString& name, const Json& params)
{
    QCoro::Task<BackendReply> sending = send(rpcRequest(name, params));
    const BackendReply reply = co_await std::move(sending);
    if (!reply.ok())
        throw restError(reply);
    const QByteArray& body = reply.body;
    // A function that returns nothing may answer with an empty body, which is not valid JSON; it
    // becomes a null value.
    if (body.trimmed().isEmpty())
        co_return Json();
    Json answer = json::parseOrDiscarded(body);
    if (answer.is_discarded())
        throw FormatError(QStringLiteral("Niepoprawna odpowiedź JSON funkcji %1").arg(name));
    co_return answer;
}

// Joins bytes that are already encoded. request.path is appended unchanged, so whoever builds it
// must percent-encode names in it, as rpcRequest does; only the query is encoded here.
QUrl BackendClient::urlFor(const BackendRequest& request) const
{
    if (request.address)
        return *request.address;
    QByteArray encoded = m_base.toEncoded() + request.path.toUtf8();
    if (!request.query.isEmpty())
        encoded += '?' + encodeQuery(request.query).toLatin1();
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QString BackendClient::redact(QString text) const
{
    QStringList secrets = m_auth->secrets();
    secrets.append(m_settings.apiKey);
    for (const QString& secret : std::as_const(secrets)) {
        if (secret.size() >= shortestSecret)
            text.replace(secret, hidden);
    }
    return text;
}

// Works on the raw bytes, so a body that is not valid UTF-8 keeps its other bytes unchanged.
QByteArray BackendClient::redact(QByteArray text) const
{
    QStringList secrets = m_auth->secrets();
    secrets.append(m_settings.apiKey);
    for (const QString& secret : std::as_const(secrets)) {
        if (secret.size() >= shortestSecret)
            text.replace(secret.toUtf8(), hidden.toUtf8());
    }
    return text;
}

QCoro::Task<BackendReply> BackendClient::send(BackendRequest request)
{
    // Comes before the bearer is chosen, since a refresh may replace the token or end the session.
    // A request with its own bearer, or with useSession off, skips it; that lets AuthClient send
    // its token requests from inside a refresh.
    if (request.useSession && !request.bearer)
        co_await m_auth->ensureFreshSession();
    QString bearer;
    // The request's own bearer wins, then the session's token, then the API key, which also serves
    // when the wait above ended the session.
    if (request.bearer)
        bearer = *request.bearer;
    else if (request.useSession && m_auth->hasSession())
        bearer = m_auth->accessToken();
    else
        bearer = m_settings.apiKey;

    QNetworkRequest net(urlFor(request));
    const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    net.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    if (request.clientHeaders) {
        net.setRawHeader("apikey", m_settings.apiKey.toUtf8());
        net.setRawHeader("x-request-id", requestId.toLatin1());
        net.setRawHeader("x-client-info", "tinctoria-desk");
    }
    // Set after the client's headers, so a request can override one of them by naming it.
    for (const auto& [name, value] : std::as_const(request.headers))
        net.setRawHeader(name, value);
    if (!request.body.isEmpty() && request.header("Content-Type").isEmpty())
        net.setRawHeader("Content-Type", "application/json");
    net.setTransferTimeout(int(request.transferTimeout.count()));
    if (!request.followRedirects)
        net.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (request.answerLimits)
        setAnswerLimits(net, request.answerLimits->first, request.answerLimits->second);
    // For an absolute address only the path is logged, since the query of a signed link grants
    // access.
    const QString logPath = request.address ? request.address->path() : request.path;
    co_return co_await transfer(std::move(net), request.method, std::move(request.body), requestId, logPath,
                                request.largeAnswer, request.maxAnswerBytes);
}

QCoro::Task<BackendReply> BackendClient::transfer(QNetworkRequest request, QByteArray method, QByteArray body,
                                                  QString requestId, QString logPath, bool largeAnswer,
                                                  qint64 maxAnswerBytes)
{
    QElapsedTimer elapsed;
    elapsed.start();
    qCDebug(lcBackend).noquote() << requestId << method << logPath;
    TransferAnswer answer;
    if (largeAnswer) {
        QCoro::Task<TransferAnswer> reading = m_answers->transfer(request, method, std::move(body));
        answer = co_await std::move(reading);
    } else {
        QNetworkReply* reply = startTransfer(*m_network, request, method, std::move(body));
        limitAnswerPhases(reply);
        // Shared with the collecting connection, so the buffer outlives whichever side lets go
        // first.
        auto received = std::make_shared<QByteArray>();
        const QMetaObject::Connection reading = collectBody(reply, received, maxAnswerBytes);
        co_await reply;
        // Collecting ends before the buffer is moved out below, so no late slot writes into it.
        QObject::disconnect(reading);
        // Execution may have resumed from inside the reply's own signal, so it must not be deleted
        // directly. Deletion waits for the event loop, which is why answerOf can still read the
        // reply on the next line.
        reply->deleteLater();
        answer = answerOf(reply, std::move(*received), maxAnswerBytes);
    }

    // Any HTTP status means the backend answered: a 404 or 500 is returned to the caller, while a
    // refused connection has status 0 and goes on to the throw.
    if (answer.status > 0) {
        BackendReply reply;
        reply.status = answer.status;
        reply.body = std::move(answer.body);
        reply.contentType = std::move(answer.contentType);
        reply.headers = std::move(answer.headers);
        reply.bodyCut = answer.bodyCut;
        // Refusals end up in error texts and may quote a token, so they are redacted; successful
        // bodies stay byte for byte as received.
        if (!reply.ok())
            reply.body = redact(reply.body);
        qCDebug(lcBackend).noquote() << requestId << reply.status << elapsed.elapsed() << "ms";
        co_return reply;
    }
    // A failure that fits no known kind is reported as a socket error.
    const auto kind = transportFailureKind(answer.error).value_or(NetworkErrorKind::Socket);
    QString message = answer.errorString;
    // Qt's texts may name the address; only the path is ours to show.
    message.replace(request.url().toString(), request.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
    message = redact(message);
    qCWarning(lcBackend).noquote() << requestId << method << logPath << "failed:" << message;
    throw NetworkError(kind, message);
}

// Calls transfer directly instead of send, so no key, bearer or session refresh is involved. The
// limit set here is 60,000 ms, and a refusal is decoded as a storage error.
QCoro::Task<QByteArray> BackendClient::fetch(const QUrl& url)
{
    QNetworkRequest net(url);
    net.setTransferTimeout(60'000);
    const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const BackendReply reply = co_await transfer(std::move(net), "GET", {}, requestId, url.path());
    if (!reply.ok())
        throw storageError(reply);
    co_return reply.body;
}

} // namespace tinctoria
