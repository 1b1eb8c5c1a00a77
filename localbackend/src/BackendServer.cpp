/*
 * Takes HTTP requests over from Qt, screens and copies them, has a pool run them and writes the
 * answers to the sockets itself. A connection runs one step at a time, so requests sent without
 * waiting are answered in the order they came; every step therefore has to end in a call to next,
 * or the connection stays stuck. process decides between control requests, injected faults and a
 * plain run. WebSocket upgrades on the realtime path bypass the queue and go to the realtime hub.
 */
#include "BackendServer.h"

#include "InputGuard.h"
#include "RealtimeHub.h"
#include "RequestRouter.h"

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
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 300:
        return "Multiple Choices";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 416:
        return "Range Not Satisfiable";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    // An unlisted code still gets a complete status line; clients go by the number.
    default:
        return "Status";
    }
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    case QHttpServerRequest::Method::Unknown:
    case QHttpServerRequest::Method::AnyKnown:
        return "UNKNOWN";
    }
    // Reached only by a value outside the enumerators. With no default label above, the compiler
    // can warn when Qt adds a method.
    return "UNKNOWN";
}

bool isLoopback(const QHostAddress& address) { return address.isLoopback(); }

} // namespace

BackendServer::BackendServer(ServerSettings& settings, const Database::Location& location,
                             const Database::SessionSettings& session, int poolSize, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_settings(settings)
    , m_shared(settings)
    , m_pool(m_shared, location, session, poolSize)
{
    RealtimeHub::Settings realtime;
    realtime.host = settings.dbHost;
    realtime.port = settings.dbPort;
    realtime.databaseName = settings.databaseName;
    realtime.userName = settings.dbUser;
    realtime.jwtSecret = settings.jwtSecret;
    realtime.apiKey = settings.apiKey;
    m_realtime = new RealtimeHub(realtime, this);
    // Qt holds upgraded connections until they are fetched; this signal tells takeWebSockets to do
    // so.
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &BackendServer::takeWebSockets);
}

BackendServer::~BackendServer() = default;

void BackendServer::readCatalogue(Database& database) { m_shared.catalogues.reload(database); }

// Bound to the IPv4 loopback address, so other machines cannot connect. The result is the port
// actually bound, or 0 on failure; callers need it when the configured port is 0 and the system
// picks one.
quint16 BackendServer::start() { return listen(QHostAddress::LocalHost, m_settings.port); }

// Qt's request is valid only during the call that delivers it, while the copy may wait in a queue
// or for a stall to pass.
HttpRequest BackendServer::copyOf(const QHttpServerRequest& request)
{
    HttpRequest copy;
    copy.method = methodName(request.method());
    const QUrl url = request.url();
    // The path stays percent-encoded, so %2F inside a name is not taken for a separator. The query
    // items are decoded.
    copy.path = url.path(QUrl::FullyEncoded);
    copy.query = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // Names are lower-cased so that a lookup such as "authorization" works however the client
    // wrote them.
    for (const auto& [name, value] : request.headers())
        copy.headers.append({name.toLower(), value});
    copy.body = request.body();
    copy.peer = request.remoteAddress();
    return copy;
}

bool BackendServer::handleRequest(const QHttpServerRequest& incoming, QTcpSocket* socket)
{
    const QUrl url = incoming.url();
    const QString path = url.path(QUrl::FullyEncoded);
    const QByteArray method = methodName(incoming.method());
    // For an upgrade, true means the key was accepted and nothing has been written. False leads Qt
    // to missingHandler, which works out the same refusal and sends it.
    if (path == realtimePath && incoming.value("upgrade").toLower().contains("websocket")) {
        // Leaving the request unanswered hands the connection to the WebSocket side (takeWebSockets).
        return !RequestRouter::apiKeyRefusal(copyOf(incoming), m_settings.apiKey).has_value();
    }
    // Checked before anything is parsed or copied.
    if (const auto refusal = InputGuard::check(method, path, url.query(QUrl::FullyEncoded).toUtf8(), incoming.body())) {
        // Even a refusal is queued, because an earlier request on this connection may still be
        // running and its answer must go first. The QPointer becomes null if the socket is
        // destroyed meanwhile.
        enqueue(socket, [this, socket = QPointer<QTcpSocket>(socket), path, refusal = *refusal, method] {
            answer(socket, InputGuard::answer(path, refusal), method == "HEAD");
            next(socket);
        });
        return true;
    }
    HttpRequest request = copyOf(incoming);
    enqueue(socket,
            [this, socket = QPointer<QTcpSocket>(socket), request = std::move(request)] { process(socket, request); });
    return true;
}

void BackendServer::enqueue(QTcpSocket* socket, Step step)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end()) {
        found = m_connections.insert(socket, Connection());
        // An answer's last packet goes out at once rather than after the client's delayed acknowledgement of the
        // one before (about 40 ms on Linux).
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Drops the waiting steps with the socket. Otherwise a later socket at the same address
        // would inherit them and the busy flag.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.remove(socket); });
    }
    if (found->busy) {
        found->waiting.push_back(std::move(step));
        return;
    }
    // Set before the step runs: a step may answer at once and call next, which clears the flag.
    // Set afterwards, it would stay on and block the connection.
    found->busy = true;
    step();
}

// With requests A, B and C sent together, A runs while B and C wait; A's call here starts B, B's
// starts C, and C's finds the queue empty and clears `busy`.
void BackendServer::next(QTcpSocket* socket)
{
    if (!socket)
        return;
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    if (found->waiting.empty()) {
        found->busy = false;
        return;
    }
    // Taken off the queue before it runs, since the step may call next itself and must not find
    // itself there again.
    Step step = std::move(found->waiting.front());
    found->waiting.pop_front();
    step();
}

void BackendServer::process(const QPointer<QTcpSocket>& socket, const HttpRequest& request)
{
    // Handled before the fault lookup, so an injected fault cannot catch a control request. When
    // control is off or the peer is not local, the path looks like one that does not exist.
    if (request.path.startsWith(QLatin1String("/__control/"))) {
        if (!m_settings.control || !isLoopback(request.peer)) {
            answer(socket, HttpResponse::json(404, {{"message", "Not found"}}), false);
            next(socket);
        } else {
            runAndAnswer(socket, request, false);
        }
        return;
    }
    // Asked once per request: after a stall the request goes straight to runAndAnswer and draws no
    // second fault.
    const std::optional<FaultInjector::Fault> fault = m_shared.faults.take(request.path);
    if (!fault) {
        runAndAnswer(socket, request, false);
        return;
    }
    switch (fault->mode) {
    case FaultInjector::Mode::Fail:
        // The request never reaches the pool, so it changes nothing.
        answer(socket, faultResponse(request, *fault), request.method == "HEAD");
        next(socket);
        break;
    // The connection stays busy during the stall and its later requests wait as well; other
    // connections go on.
    case FaultInjector::Mode::Stall:
        // The request runs only after the stall, as a server that is slow to get to it would.
        QTimer::singleShot(fault->stallMilliseconds, this,
                           [this, socket, request] { runAndAnswer(socket, request, false); });
        break;
    case FaultInjector::Mode::DropAfterCommit:
        // The request runs in full and only its answer is withheld, so the client cannot tell
        // whether its change was made.
        runAndAnswer(socket, request, true);
        break;
    }
}

void BackendServer::runAndAnswer(const QPointer<QTcpSocket>& socket, const HttpRequest& request, bool dropAfter)
{
    // Read now because the callback runs later, when the referenced request may be gone.
    const bool head = request.method == "HEAD";
    m_pool.submit(request, [this, socket, dropAfter, head](HttpResponse response) {
        // A response that already asks for a drop keeps that wish without any fault.
        response.dropConnection = response.dropConnection || dropAfter;
        answer(socket, response, head);
        next(socket);
    });
}

void BackendServer::missingHandler(const QHttpServerRequest& incoming, QTcpSocket* socket)
{
    const HttpRequest request = copyOf(incoming);
    answer(socket,
           RequestRouter::apiKeyRefusal(request, m_settings.apiKey)
               .value_or(HttpResponse::json(404, {{"message", "Not found"}})),
           false);
}

void BackendServer::takeWebSockets()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        if (!socket)
            continue;
        // Read into a variable first: release() empties the pointer, and the order in which
        // arguments are evaluated is not fixed.
        const QString query = socket->requestUrl().query(QUrl::FullyEncoded);
        m_realtime->acceptSocket(socket.release(), query);
    }
}

HttpResponse BackendServer::faultResponse(const HttpRequest& request, const FaultInjector::Fault& fault) const
{
    // Empty texts in the fault fall back to fixed ones; the status is used as given.
    const QString code = fault.code.isEmpty() ? QStringLiteral("injected_failure") : fault.code;
    const QString message = fault.message.isEmpty() ? QStringLiteral("Injected failure") : fault.message;
    return InputGuard::serviceError(request.path, fault.status, code, message);
}

void BackendServer::answer(QTcpSocket* socket, const HttpResponse& response, bool headRequest)
{
    // The client may have left while the request ran. Nothing is written then, and the caller
    // still goes on to next.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (response.dropConnection) {
        // Closes without a status line, but only after data already written has gone out, so an
        // earlier answer is not cut short.
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // Tells the client where the answer ends on a connection that stays open. For HEAD it still
    // gives the size of the body that is left out.
    head += "content-length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    // A small body goes in one packet with the head. A large one on its own: the socket then queues the body itself
    // instead of a copy (tens of megabytes for a full read).
    constexpr qsizetype copiedBody = 64 * 1024;
    const bool withBody = !headRequest && !response.body.isEmpty();
    // A body of exactly 65536 bytes is still joined to the head; one byte more is written
    // separately.
    if (withBody && response.body.size() <= copiedBody) {
        socket->write(head + response.body);
        return;
    }
    socket->write(head);
    if (withBody)
        socket->write(response.body);
}

} // namespace tinctoria::localbackend
