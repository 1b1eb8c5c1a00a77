#pragma once

#include "backend/RealtimeChange.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <nlohmann/json.hpp>

namespace tinctoria {

class RealtimeClient;

// One channel of the realtime socket ("realtime:<name>"). Subscriptions are registered before subscribe();
// the client joins it whenever the socket (re)connects until it is removed.
class RealtimeChannel : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Joining, Joined, Leaving, Errored };

    struct PostgresChangesFilter {
        QString event = QStringLiteral("*");
        QString schema = QStringLiteral("public");
        QString table;
        // "column=eq.value"; empty for every row.
        QString filter;
        bool operator==(const PostgresChangesFilter&) const = default;
    };

    const QString& name() const noexcept { return m_name; }
    QString topic() const { return QStringLiteral("realtime:") + m_name; }
    State state() const noexcept { return m_state; }
    const QList<PostgresChangesFilter>& postgresChanges() const noexcept { return m_filters; }

    // Registers a subscription; only before subscribe() (a joined channel keeps the ones it joined with).
    RealtimeChannel& onPostgresChanges(PostgresChangesFilter filter);
    // Joins now when the socket is open, else as soon as it is.
    void subscribe();

    // The phx_join payload for the given access token.
    nlohmann::ordered_json joinPayload(const QString& accessToken) const;

Q_SIGNALS:
    void changeReceived(const tinctoria::RealtimeChange& change);
    void subscribed();
    // The server refused the join or closed the channel; the client retries by itself.
    void channelError(const QString& message);

private:
    friend class RealtimeClient;
    RealtimeChannel(QString name, RealtimeClient& client);

    bool wantsJoin() const noexcept { return m_wanted; }
    void sendJoin();
    void handleMessage(const QString& event, const nlohmann::ordered_json& payload, const QString& ref);
    void socketClosed();
    void fail(const QString& message);

    QString m_name;
    RealtimeClient& m_client;
    QList<PostgresChangesFilter> m_filters;
    State m_state = State::Closed;
    bool m_wanted = false;
    QString m_joinRef;
    int m_rejoinAttempts = 0;
    QTimer m_rejoinTimer;
};

} // namespace tinctoria
