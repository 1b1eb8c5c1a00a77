#include "backend/BackendClient.h"

#include "backend/AuthClient.h"
#include "backend/BackendLog.h"
#include "backend/FunctionsClient.h"
#include "backend/OneShotBody.h"
#include "backend/RealtimeChannel.h"
#include "backend/RealtimeClient.h"
#include "backend/RestQuery.h"
#include "backend/StorageClient.h"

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

constexpr qsizetype shortestSecret = 8;
// Room made at once for an answer of announced length; larger ones grow as they arrive.
constexpr qint64 maxReservedBody = 256LL * 1024 * 1024;
const QString hidden = QStringLiteral("[hidden]");

QString encodeQuery(const QList<std::pair<QString, QString>>& items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const auto& [key, value] : items)
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value)));
    return parts.join(QLatin1Char('&'));
}

std::optional<NetworkErrorKind> transportFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
        return std::nullopt;
    case QNetworkReply::SslHandshakeFailedError:
        return NetworkErrorKind::TlsHandshake;
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return NetworkErrorKind::Timeout;
    default:
        return NetworkErrorKind::Socket;
    }
}

} // namespace

BackendClient::BackendClient(BackendSettings settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_base(m_settings.baseUrl.trimmed())
    , m_network(new QNetworkAccessManager(this))
    , m_auth(nullptr)
    , m_realtime(nullptr)
{
    QString path = m_base.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    m_base.setPath(path);
    m_auth = new AuthClient(*this);
    m_realtime = new RealtimeClient(RealtimeClient::socketUrlFor(m_settings.baseUrl), m_settings.apiKey, this);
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

QCoro::Task<QByteArray> BackendClient::rpcBody(const QString& name, const Json& params)
{
    BackendRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(QUrl::toPercentEncoding(name));
    request.body = QByteArray::fromStdString((params.is_null() ? Json::object() : params).dump());
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Content-Profile", "public");
    const BackendReply reply = co_await send(std::move(request));
    if (!reply.ok())
        throw restError(reply);
    co_return reply.body;
}

QCoro::Task<Json> BackendClient::rpc(const QString& name, const Json& params)
{
    const QByteArray body = co_await rpcBody(name, params);
    if (body.trimmed().isEmpty())
        co_return Json();
    Json answer = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (answer.is_discarded())
        throw FormatError(QStringLiteral("Niepoprawna odpowiedź JSON funkcji %1").arg(name));
    co_return answer;
}

QUrl BackendClient::urlFor(const BackendRequest& request) const
{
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
    if (request.useSession && !request.bearer)
        co_await m_auth->ensureFreshSession();
    QString bearer;
    if (request.bearer)
        bearer = *request.bearer;
    else if (request.useSession && m_auth->hasSession())
        bearer = m_auth->accessToken();
    else
        bearer = m_settings.apiKey;

    QNetworkRequest net(urlFor(request));
    const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    net.setRawHeader("apikey", m_settings.apiKey.toUtf8());
    net.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    net.setRawHeader("x-request-id", requestId.toLatin1());
    net.setRawHeader("x-client-info", "tinctoria-desk");
    for (const auto& [name, value] : std::as_const(request.headers))
        net.setRawHeader(name, value);
    if (!request.body.isEmpty() && request.header("Content-Type").isEmpty())
        net.setRawHeader("Content-Type", "application/json");
    net.setTransferTimeout(int(request.transferTimeout.count()));
    co_return co_await transfer(std::move(net), request.method, std::move(request.body), requestId, request.path);
}

QCoro::Task<BackendReply> BackendClient::transfer(QNetworkRequest request, QByteArray method, QByteArray body,
                                                  QString requestId, QString logPath)
{
    QElapsedTimer elapsed;
    elapsed.start();
    qCDebug(lcBackend).noquote() << requestId << method << logPath;
    QNetworkReply* reply = nullptr;
    if (method == "POST") {
        // Never sent twice: a POST the server committed before the connection dropped must fail, not repeat.
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        auto* device = new OneShotBody(std::move(body));
        reply = m_network->sendCustomRequest(request, method, device);
        device->setParent(reply);
    } else if (body.isEmpty() && (method == "GET" || method == "DELETE")) {
        reply = m_network->sendCustomRequest(request, method);
    } else {
        reply = m_network->sendCustomRequest(request, method, body);
    }
    // The body is taken in as it arrives: reading a large answer whole at the end held the UI thread for the copy
    // (about 180 ms for a 31 MB answer), while pieces taken as they come cost little each.
    // Shared with the connection, which may outlive this frame when the caller stops waiting.
    auto received = std::make_shared<QByteArray>();
    const QMetaObject::Connection reading =
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, received] {
            if (received->isEmpty()) {
                const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
                if (announced > 0 && announced <= maxReservedBody)
                    received->reserve(qsizetype(announced));
            }
            received->append(reply->readAll());
        });
    co_await reply;
    QObject::disconnect(reading);
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() > 0) {
        BackendReply answer;
        answer.status = status.toInt();
        received->append(reply->readAll());
        answer.body = std::move(*received);
        answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString().toUtf8();
        if (!answer.ok())
            answer.body = redact(answer.body);
        qCDebug(lcBackend).noquote() << requestId << answer.status << elapsed.elapsed() << "ms";
        co_return answer;
    }
    const auto kind = transportFailure(reply->error()).value_or(NetworkErrorKind::Socket);
    QString message = reply->errorString();
    // Qt's texts may name the address; only the path is ours to show.
    message.replace(request.url().toString(), request.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
    message = redact(message);
    qCWarning(lcBackend).noquote() << requestId << method << logPath << "failed:" << message;
    throw NetworkError(kind, message);
}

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
