#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <nlohmann/json.hpp>

#include <memory>

namespace tinctoria {

class RealtimeChannel;

// The realtime socket (Phoenix channel protocol, JSON serialiser 1.0.0): connects when the first channel
// subscribes, sends heartbeats, reconnects with back-off and re-joins its channels, passes access-token changes
// on to joined channels and leaves removed ones.
class RealtimeClient : public QObject {
    Q_OBJECT
public:
    static constexpr int heartbeatIntervalMs = 25'000;

    // socketUrl: the base address with http→ws + "/realtime/v1/websocket"; the key and the protocol version are
    // added here.
    RealtimeClient(QUrl socketUrl, QString apiKey, QObject* parent = nullptr);
    ~RealtimeClient() override;

    // The socket address for a backend base address, without the key.
    static QUrl socketUrlFor(const QString& baseUrl);

    // A new channel "realtime:<name>", owned by this client.
    RealtimeChannel* channel(const QString& name);
    // Leaves the channel (without waiting for the answer) and deletes it; closes the socket with the last one.
    void removeChannel(RealtimeChannel* channel);
    const QList<QPointer<RealtimeChannel>>& channels() const noexcept { return m_channels; }

    // The token joins carry; an empty text means the key. Joined channels are told at once.
    void setAccessToken(const QString& token);
    bool isConnected() const;
    // Leaves and deletes every channel and closes the socket for good: no reconnect, no heartbeat.
    void dispose();

Q_SIGNALS:
    void connected();
    void disconnected();

private:
    friend class RealtimeChannel;
    QString accessToken() const { return m_accessToken.isEmpty() ? m_apiKey : m_accessToken; }
    QString push(const QString& topic, const QString& event, const nlohmann::ordered_json& payload,
                 const QString& joinRef = {}, const QString& ref = {});
    QString nextRef();
    void ensureConnected();
    void onConnected();
    void onDisconnected();
    void onTextMessage(const QString& message);
    void onHeartbeatTimer();
    void scheduleReconnect();
    static int backoffMs(int attempt);
    QWebSocket& socket();
    QAbstractSocket::SocketState socketState() const;

    QUrl m_socketUrl;
    QString m_apiKey;
    QString m_accessToken;
    std::unique_ptr<QWebSocket> m_socket; // made at the first connection
    QTimer m_heartbeatTimer;
    QTimer m_reconnectTimer;
    QList<QPointer<RealtimeChannel>> m_channels;
    quint64 m_ref = 0;
    QString m_pendingHeartbeatRef;
    int m_reconnectAttempts = 0;
    bool m_connecting = false;
    bool m_disposed = false;
};

} // namespace tinctoria
