#include "BackendServer.h"

#include "RealtimeHub.h"
#include "RestError.h"

#include <QHttpServerRequest>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

namespace tinctoria::localbackend {

namespace {

const QString realtimePath = QStringLiteral("/realtime/v1/websocket");

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 300: return "Multiple Choices";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    case QHttpServerRequest::Method::Unknown:
    case QHttpServerRequest::Method::AnyKnown: return "UNKNOWN";
    }
    return "UNKNOWN";
}

bool isLoopback(const QHostAddress& address)
{
    return address.isLoopback();
}

} // namespace

BackendServer::BackendServer(ServerSettings& settings, Database& database, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_settings(settings)
    , m_database(database)
    , m_auth(database, settings)
    , m_rest(database)
    , m_storage(database, settings)
    , m_control(database, m_faults)
{
    RealtimeHub::Settings realtime;
    realtime.host = settings.dbHost;
    realtime.port = settings.dbPort;
    realtime.databaseName = settings.databaseName;
    realtime.userName = settings.dbUser;
    realtime.jwtSecret = settings.jwtSecret;
    realtime.apiKey = settings.apiKey;
    m_realtime = new RealtimeHub(realtime, this);
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &BackendServer::takeWebSockets);
}

BackendServer::~BackendServer() = default;

quint16 BackendServer::start()
{
    return listen(QHostAddress::LocalHost, m_settings.port);
}

HttpRequest BackendServer::copyOf(const QHttpServerRequest& request)
{
    HttpRequest copy;
    copy.method = methodName(request.method());
    const QUrl url = request.url();
    copy.path = url.path(QUrl::FullyEncoded);
    copy.query = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& [name, value] : request.headers())
        copy.headers.append({name.toLower(), value});
    copy.body = request.body();
    copy.peer = request.remoteAddress();
    return copy;
}

bool BackendServer::handleRequest(const QHttpServerRequest& incoming, QTcpSocket* socket)
{
    const HttpRequest request = copyOf(incoming);
    if (request.path == realtimePath && request.header("upgrade").toLower().contains("websocket")) {
        // Leaving the request unanswered hands the connection to the WebSocket side (takeWebSockets).
        return !apiKeyRefusal(request).has_value();
    }
    if (request.path.startsWith(QLatin1String("/__control/"))) {
        if (!m_settings.control || !isLoopback(request.peer))
            answer(socket, HttpResponse::json(404, {{"message", "Not found"}}));
        else
            answer(socket, dispatch(request));
        return true;
    }
    const std::optional<FaultInjector::Fault> fault = m_faults.take(request.path);
    if (!fault) {
        answer(socket, dispatch(request));
        return true;
    }
    switch (fault->mode) {
    case FaultInjector::Mode::Fail:
        answer(socket, faultResponse(request, *fault));
        break;
    case FaultInjector::Mode::Stall: {
        // The request runs only after the stall, as a server that is slow to get to it would.
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(fault->stallMilliseconds, this, [this, guarded, request] {
            const HttpResponse response = dispatch(request);
            if (guarded)
                answer(guarded, response);
        });
        break;
    }
    case FaultInjector::Mode::DropAfterCommit: {
        HttpResponse response = dispatch(request);
        response.dropConnection = true;
        answer(socket, response);
        break;
    }
    }
    return true;
}

void BackendServer::missingHandler(const QHttpServerRequest& incoming, QTcpSocket* socket)
{
    const HttpRequest request = copyOf(incoming);
    answer(socket, apiKeyRefusal(request).value_or(HttpResponse::json(404, {{"message", "Not found"}})));
}

void BackendServer::takeWebSockets()
{
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        if (!socket)
            continue;
        const QString query = socket->requestUrl().query(QUrl::FullyEncoded);
        m_realtime->acceptSocket(socket.release(), query);
    }
}

std::optional<HttpResponse> BackendServer::apiKeyRefusal(const HttpRequest& request) const
{
    QByteArray key = request.header("apikey");
    if (key.isEmpty())
        key = request.queryItem(QStringLiteral("apikey")).toUtf8();
    if (key.isEmpty()) {
        return HttpResponse::json(401, {{"message", "No API key found in request"},
                                        {"hint", "No `apikey` request header or url param was found."}});
    }
    if (key != m_settings.apiKey.toUtf8())
        return HttpResponse::json(401, {{"message", "Invalid API key"}, {"hint", "Check the publishable key."}});
    return std::nullopt;
}

HttpResponse BackendServer::faultResponse(const HttpRequest& request, const FaultInjector::Fault& fault) const
{
    const QString code = fault.code.isEmpty() ? QStringLiteral("injected_failure") : fault.code;
    const QString message = fault.message.isEmpty() ? QStringLiteral("Injected failure") : fault.message;
    if (request.path.startsWith(QLatin1String("/rest/v1/")))
        return RestError(fault.status, code, message).response();
    if (request.path.startsWith(QLatin1String("/auth/v1/")))
        return AuthService::error(fault.status, code, message);
    if (request.path.startsWith(QLatin1String("/storage/v1/")))
        return StorageService::error(fault.status, code, message);
    return HttpResponse::json(fault.status, {{"error", code.toStdString()}, {"message", message.toStdString()}});
}

HttpResponse BackendServer::dispatch(const HttpRequest& request)
{
    try {
        if (request.path.startsWith(QLatin1String("/__control/")))
            return m_control.handle(request);
        return route(request);
    } catch (const nlohmann::json::exception&) {
        return HttpResponse::json(400, {{"message", "The request body does not have the expected shape"}});
    } catch (const std::exception& failure) {
        qWarning("request to %s failed: %s", qUtf8Printable(request.path), failure.what());
        return HttpResponse::json(500, {{"message", "Internal server error"}});
    }
}

HttpResponse BackendServer::route(const HttpRequest& request)
{
    const QString& path = request.path;
    const bool signedLink = request.method == "GET" && path.startsWith(QLatin1String("/storage/v1/object/sign/"));
    ServerFunction* function = path.startsWith(QLatin1String("/functions/v1/"))
        ? m_functions.find(FunctionRegistry::nameOf(request))
        : nullptr;
    const bool keyNeeded = !signedLink && !(function && !function->needsApiKey());
    if (keyNeeded) {
        if (auto refusal = apiKeyRefusal(request))
            return *refusal;
    }
    if (path.startsWith(QLatin1String("/auth/v1/")))
        return m_auth.handle(request);

    const AuthService::CallerResult caller = m_auth.callerOf(request);
    if (path.startsWith(QLatin1String("/rest/v1/"))) {
        if (caller.problem == Jwt::Problem::Expired)
            return RestError(401, QStringLiteral("PGRST301"), QStringLiteral("JWT expired")).response();
        if (caller.problem != Jwt::Problem::None) {
            return RestError(401, QStringLiteral("PGRST301"), QStringLiteral("JWT could not be decoded or is invalid"))
                .response();
        }
        return m_rest.handle(request, caller.caller);
    }
    if (path.startsWith(QLatin1String("/storage/v1/"))) {
        if (!signedLink && caller.problem != Jwt::Problem::None) {
            return StorageService::error(400, QStringLiteral("InvalidJWT"),
                                         caller.problem == Jwt::Problem::Expired ? QStringLiteral("jwt expired")
                                                                                : QStringLiteral("invalid signature"));
        }
        return m_storage.handle(request, caller.caller);
    }
    if (path.startsWith(QLatin1String("/functions/v1/"))) {
        if (caller.problem != Jwt::Problem::None)
            return HttpResponse::json(401, {{"error", "invalid_jwt"}, {"message", "Invalid JWT"}});
        FunctionContext context{m_database, m_settings, caller.caller, request};
        return m_functions.handle(context);
    }
    return HttpResponse::json(404, {{"message", "Not found"}});
}

void BackendServer::answer(QTcpSocket* socket, const HttpResponse& response)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (response.dropConnection) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "content-length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    socket->write(head + response.body);
}

} // namespace tinctoria::localbackend
