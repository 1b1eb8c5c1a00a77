#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <set>
#include <vector>

class QWebSocket;

// Realtime side of the local backend: speaks the Phoenix channel protocol on accepted WebSockets and turns
// database change notifications into postgres_changes events for the channels whose filters match.
class RealtimeHub : public QObject {
    Q_OBJECT
public:
    // databaseOptions: the QPSQL connection settings of the server's database
    // (host/socket folder, port, database name, user); jwtSecret: the HS256 secret of access tokens.
    struct Settings {
        QString host;
        int port = 5432;
        QString databaseName;
        QString userName;
        QByteArray jwtSecret;
        QString apiKey;
    };

    explicit RealtimeHub(Settings settings, QObject* parent = nullptr);
    ~RealtimeHub() override;

    // Takes ownership of an upgraded socket from "/realtime/v1/websocket"; `query` is the request's query string
    // (it carries apikey and may carry the access token).
    void acceptSocket(QWebSocket* socket, const QString& query);

private:
    struct Change;
    struct Client;

    bool ensureDatabase();
    void closeDatabase();
    void onNotification(const QString& name, const QVariant& payload);
    void onMessage(QWebSocket* socket, const QString& text);
    void deliver(const Change& change, const std::vector<Change>& batch,
                 std::map<QByteArray, std::set<qint64>>& visibleByClaims);
    // The ids of the changes a subscriber with these claims may read.
    std::set<qint64> visibleTo(const QByteArray& claimsJson, const std::vector<Change>& changes);

    Settings m_settings;
    QString m_listenConnection;
    QString m_queryConnection;
    bool m_databaseOpen = false;
    int m_nextSubscriptionId = 1;
    std::map<QWebSocket*, std::unique_ptr<Client>> m_clients;
};
