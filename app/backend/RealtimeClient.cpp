/*
 * Runs one web socket that carries the messages of several channels, each told apart by its topic.
 * Opening starts in ensureConnected(); once the socket reports a connection, the wanted channels
 * join and heartbeats begin. A lost connection or a failed attempt ends in onDisconnected(), which
 * resets the channels and arms the back-off timer that leads to ensureConnected() again. Incoming
 * text is parsed once and handed to the channels with a matching topic. m_connecting and
 * m_disposed decide whether the client may send, retry or open at all.
 */
#include "backend/RealtimeClient.h"

#include "backend/BackendLog.h"
#include "backend/RealtimeChannel.h"
#include "base/Json.h"

#include <QUrlQuery>

namespace tinctoria {

using Json = nlohmann::ordered_json;

namespace {
const QString phoenixTopic = QStringLiteral("phoenix");

// An absent or null field reads as empty text. A value that is not a string is taken as its JSON
// text, so a ref sent as the number 7 still compares equal to "7".
QString textField(const Json& message, const char* key)
{
    const auto it = message.find(key);
    if (it == message.end() || it->is_null())
        return {};
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}
} // namespace

// Sets up the timers only; no connection is opened until ensureConnected() runs.
RealtimeClient::RealtimeClient(QUrl socketUrl, QString apiKey, QObject* parent)
    : QObject(parent)
    , m_socketUrl(std::move(socketUrl))
    , m_apiKey(std::move(apiKey))
{
    m_heartbeatTimer.setInterval(heartbeatIntervalMs);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_heartbeatTimer, &QTimer::timeout, this, &RealtimeClient::onHeartbeatTimer);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &RealtimeClient::ensureConnected);
}

RealtimeClient::~RealtimeClient()
{
    if (!m_socket)
        return;
    // The slots are cut off first: abort() can emit disconnected, which would otherwise run
    // onDisconnected() on a client that is being destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
}

QWebSocket& RealtimeClient::socket()
{
    if (m_socket)
        return *m_socket;
    // Made at the first connection: a web socket reads the TLS settings as it is made, which loads the TLS
    // libraries, and the store makes its client before the first frame while the channel opens only after a refresh.
    m_socket = std::make_unique<QWebSocket>();
    connect(m_socket.get(), &QWebSocket::connected, this, &RealtimeClient::onConnected);
    connect(m_socket.get(), &QWebSocket::disconnected, this, &RealtimeClient::onDisconnected);
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, &RealtimeClient::onTextMessage);
    connect(m_socket.get(), QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError error) {
                // The socket's error text can carry the address with its query: log the code only.
                qCInfo(lcBackend) << "realtime socket error" << error;
                // An attempt that fails before it connects is treated like a lost connection, so
                // that it is retried too. onDisconnected() clears m_connecting, hence a second
                // error of the same attempt does not get in here again.
                if (m_connecting && socketState() == QAbstractSocket::UnconnectedState)
                    onDisconnected();
            });
    return *m_socket;
}

// Asks for the state without creating the socket, so a mere query does not load the TLS libraries.
QAbstractSocket::SocketState RealtimeClient::socketState() const
{
    return m_socket ? m_socket->state() : QAbstractSocket::UnconnectedState;
}

QUrl RealtimeClient::socketUrlFor(const QString& baseUrl)
{
    QUrl url(baseUrl.trimmed());
    if (url.scheme() == QLatin1String("https"))
        url.setScheme(QStringLiteral("wss"));
    else if (url.scheme() == QLatin1String("http"))
        url.setScheme(QStringLiteral("ws"));
    // Trailing slashes are dropped so that the suffix does not follow a double slash: the path
    // "/base//" becomes "/base/realtime/v1/websocket".
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/realtime/v1/websocket"));
    return url;
}

// Every call makes a new channel, even for a name already in use; messages for that topic then go
// to each of them. Nothing is sent here.
RealtimeChannel* RealtimeClient::channel(const QString& name)
{
    auto* created = new RealtimeChannel(name, *this);
    m_channels.append(created);
    return created;
}

void RealtimeClient::removeChannel(RealtimeChannel* channel)
{
    if (!channel || !m_channels.contains(channel))
        return;
    // Taken off the list before the checks below, so the channel being removed does not count as
    // one that still needs the socket.
    m_channels.removeAll(channel);
    // A channel still joining counts as well, since the server may already have accepted the join
    // whose reply is on its way.
    const bool onServer =
        channel->m_state == RealtimeChannel::State::Joined || channel->m_state == RealtimeChannel::State::Joining;
    if (channel->m_wanted && onServer && isConnected() && !channel->m_joinRef.isEmpty())
        push(channel->topic(), QStringLiteral("phx_leave"), Json::object(), channel->m_joinRef);
    channel->m_wanted = false;
    channel->m_state = RealtimeChannel::State::Closed;
    // Deletion waits for the event loop, because the call may come from a slot of this very
    // channel.
    channel->deleteLater();
    const bool anyWanted = std::any_of(m_channels.begin(), m_channels.end(),
                                       [](const QPointer<RealtimeChannel>& c) { return c && c->m_wanted; });
    if (!anyWanted) {
        m_reconnectTimer.stop();
        m_heartbeatTimer.stop();
        // The disconnect that follows does not reconnect: scheduleReconnect() finds no wanted
        // channel.
        if (socketState() != QAbstractSocket::UnconnectedState)
            m_socket->close();
    }
}

void RealtimeClient::setAccessToken(const QString& token)
{
    if (token == m_accessToken)
        return;
    // Stored even while offline; without a connection there is nobody to tell yet.
    m_accessToken = token;
    if (!isConnected())
        return;
    Json payload = Json::object();
    // Goes through accessToken(), so clearing the token sends the key instead of an empty text.
    payload["access_token"] = accessToken().toStdString();
    for (const auto& channel : std::as_const(m_channels)) {
        if (channel && channel->m_state == RealtimeChannel::State::Joined)
            push(channel->topic(), QStringLiteral("access_token"), payload, channel->m_joinRef);
    }
}

// m_connecting stays set until onConnected() has run, so nothing is sent in the gap between the
// socket opening and that slot.
bool RealtimeClient::isConnected() const { return socketState() == QAbstractSocket::ConnectedState && !m_connecting; }

QString RealtimeClient::nextRef() { return QString::number(++m_ref); }

// Returns the ref under which the server will answer, so the caller can match the reply. A caller
// that must know the ref beforehand passes its own; otherwise the next number of a counter is
// used, which is not reset on reconnecting.
QString RealtimeClient::push(const QString& topic, const QString& event, const Json& payload, const QString& joinRef,
                             const QString& givenRef)
{
    const QString ref = givenRef.isEmpty() ? nextRef() : givenRef;
    Json message = Json::object();
    message["topic"] = topic.toStdString();
    message["event"] = event.toStdString();
    message["payload"] = payload;
    message["ref"] = ref.toStdString();
    if (!joinRef.isEmpty())
        message["join_ref"] = joinRef.toStdString();
    socket().sendTextMessage(QString::fromStdString(message.dump()));
    // Heartbeats are left out of the log, where they would add a line every 25 seconds.
    if (topic != phoenixTopic)
        qCDebug(lcBackend) << "realtime push" << event << topic;
    return ref;
}

void RealtimeClient::dispose()
{
    // Set first, so that no disconnect caused by the steps below can schedule or open a new
    // connection.
    m_disposed = true;
    // Iterates over a copy, because removeChannel() changes m_channels.
    const auto channels = m_channels;
    for (const auto& channel : channels) {
        if (channel)
            removeChannel(channel);
    }
    m_reconnectTimer.stop();
    m_heartbeatTimer.stop();
    if (socketState() != QAbstractSocket::UnconnectedState)
        m_socket->close();
}

void RealtimeClient::ensureConnected()
{
    if (m_disposed || socketState() != QAbstractSocket::UnconnectedState)
        return;
    QUrl url = m_socketUrl;
    QUrlQuery query;
    // Encoded beforehand because QUrlQuery leaves a "+" as it is, and servers commonly read that
    // as a space; here it travels as "%2B".
    query.addQueryItem(QStringLiteral("apikey"), QString::fromLatin1(QUrl::toPercentEncoding(m_apiKey)));
    query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("1.0.0"));
    url.setQuery(query);
    // Set before open(), so that an error reported while opening is recognised as a failed
    // attempt.
    m_connecting = true;
    qCInfo(lcBackend) << "realtime connecting to" << m_socketUrl.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    socket().open(url);
}

void RealtimeClient::onConnected()
{
    m_connecting = false;
    // A connection that succeeds starts the back-off over: the next loss is retried after 1 second
    // again.
    m_reconnectAttempts = 0;
    m_pendingHeartbeatRef.clear();
    m_heartbeatTimer.start();
    qCInfo(lcBackend) << "realtime connected";
    const auto channels = m_channels;
    for (const auto& channel : channels) {
        if (channel && channel->m_wanted)
            channel->sendJoin();
    }
    Q_EMIT connected();
}

void RealtimeClient::onDisconnected()
{
    const bool wasConnecting = m_connecting;
    m_connecting = false;
    m_heartbeatTimer.stop();
    m_pendingHeartbeatRef.clear();
    for (const auto& channel : std::as_const(m_channels)) {
        if (channel)
            channel->socketClosed();
    }
    if (!wasConnecting)
        qCInfo(lcBackend) << "realtime disconnected";
    Q_EMIT disconnected();
    // Comes after the signal, so channels removed or subscribed by its slots are taken into
    // account.
    scheduleReconnect();
}

void RealtimeClient::scheduleReconnect()
{
    const bool anyWanted = std::any_of(m_channels.begin(), m_channels.end(),
                                       [](const QPointer<RealtimeChannel>& c) { return c && c->m_wanted; });
    // An active timer is left alone: if one failure is reported twice, the delay is neither
    // restarted nor raised a second time.
    if (m_disposed || !anyWanted || m_reconnectTimer.isActive())
        return;
    m_reconnectTimer.start(backoffMs(m_reconnectAttempts));
    ++m_reconnectAttempts;
}

// Attempts 0, 1, 2 and 3 wait 1, 2, 5 and 10 seconds; later ones stay at 10.
int RealtimeClient::backoffMs(int attempt)
{
    static constexpr int delays[] = {1000, 2000, 5000, 10000};
    return delays[std::clamp(attempt, 0, 3)];
}

void RealtimeClient::onHeartbeatTimer()
{
    if (!isConnected())
        return;
    // At most one heartbeat is outstanding. One sent at 25 seconds and still unanswered at the 50
    // second tick ends the connection.
    if (!m_pendingHeartbeatRef.isEmpty()) {
        // The last heartbeat went unanswered: the connection is dead even if the socket has not noticed.
        qCWarning(lcBackend) << "realtime heartbeat timed out; reconnecting";
        m_pendingHeartbeatRef.clear();
        socket().abort();
        return;
    }
    m_pendingHeartbeatRef = push(phoenixTopic, QStringLiteral("heartbeat"), Json::object());
}

void RealtimeClient::onTextMessage(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const Json message = json::parseOrDiscarded(utf8);
    if (!message.is_object()) {
        qCWarning(lcBackend) << "unreadable realtime message ignored";
        return;
    }
    const QString topic = textField(message, "topic");
    const QString event = textField(message, "event");
    const QString ref = textField(message, "ref");
    // The key is checked first because operator[] on a const object must not be given a missing
    // key.
    const Json payload = message.contains("payload") ? message["payload"] : Json::object();
    if (topic == phoenixTopic) {
        // The ref must match the outstanding heartbeat, so a late reply to an older one does not
        // count as a sign of life.
        if (event == QLatin1String("phx_reply") && ref == m_pendingHeartbeatRef)
            m_pendingHeartbeatRef.clear();
        return;
    }
    const auto channels = m_channels; // a slot may remove channels while we deliver
    for (const auto& channel : channels) {
        if (channel && channel->topic() == topic)
            channel->handleMessage(event, payload, ref);
    }
}

} // namespace tinctoria
