/*
 * Keeps one realtime subscription alive over the client's shared socket. Filters are collected
 * first, then subscribe() marks the channel as wanted and joins or asks for a connection. Replies
 * and changes come back through handleMessage(), which emits the signals and sends failures to
 * fail(), where a delayed rejoin is scheduled.
 */
#include "backend/RealtimeChannel.h"

#include "backend/BackendLog.h"
#include "backend/RealtimeClient.h"

namespace tinctoria {

using Json = nlohmann::ordered_json;

RealtimeChannel::RealtimeChannel(QString name, RealtimeClient& client)
    : QObject(&client)
    , m_name(std::move(name))
    , m_client(client)
{
    m_rejoinTimer.setSingleShot(true);
    connect(&m_rejoinTimer, &QTimer::timeout, this, [this] {
        // Both conditions may have changed during the delay; without a connection the timer does
        // nothing and is not started again here.
        if (m_wanted && m_client.isConnected())
            sendJoin();
    });
}

RealtimeChannel& RealtimeChannel::onPostgresChanges(PostgresChangesFilter filter)
{
    // Filters travel inside the join payload, so one added later would not reach a join already
    // sent; it is dropped with a warning.
    if (m_state == State::Closed && !m_wanted)
        m_filters.append(std::move(filter));
    else
        qCWarning(lcBackend) << "subscription added after subscribe ignored on" << topic();
    return *this;
}

void RealtimeChannel::subscribe()
{
    // A repeated call must not send a second join while the channel is already wanted.
    if (m_wanted)
        return;
    m_wanted = true;
    m_state = State::Joining;
    if (m_client.isConnected())
        sendJoin();
    else
        m_client.ensureConnected();
}

Json RealtimeChannel::joinPayload(const QString& accessToken) const
{
    Json changes = Json::array();
    for (const auto& f : m_filters) {
        Json entry = Json::object();
        entry["event"] = f.event.toStdString();
        entry["schema"] = f.schema.toStdString();
        entry["table"] = f.table.toStdString();
        // The key is left out when there is no filter, instead of being sent as an empty text.
        if (!f.filter.isEmpty())
            entry["filter"] = f.filter.toStdString();
        changes.push_back(std::move(entry));
    }
    Json config = Json::object();
    config["broadcast"] = Json{{"ack", false}, {"self", false}};
    config["presence"] = Json{{"key", ""}};
    config["postgres_changes"] = std::move(changes);
    config["private"] = false;
    Json payload = Json::object();
    payload["config"] = std::move(config);
    payload["access_token"] = accessToken.toStdString();
    return payload;
}

void RealtimeChannel::sendJoin()
{
    m_state = State::Joining;
    // Each attempt gets a fresh reference, which handleMessage() compares with the reply's to tell
    // this join from earlier ones.
    m_joinRef = m_client.nextRef();
    m_client.push(topic(), QStringLiteral("phx_join"), joinPayload(m_client.accessToken()), m_joinRef, m_joinRef);
}

void RealtimeChannel::handleMessage(const QString& event, const Json& payload, const QString& ref)
{
    if (event == QLatin1String("phx_reply")) {
        // Drops answers to an older join or to other pushes, and a second answer once the join is
        // settled.
        if (ref != m_joinRef || m_state != State::Joining)
            return;
        const QString status = payload.is_object() && payload.value("status", Json()).is_string()
                                   ? QString::fromStdString(payload["status"].get<std::string>())
                                   : QString();
        if (status == QLatin1String("ok")) {
            m_state = State::Joined;
            // A successful join starts the delays over, so the next failure waits one second
            // again.
            m_rejoinAttempts = 0;
            qCInfo(lcBackend) << "realtime channel joined:" << topic();
            Q_EMIT subscribed();
        } else {
            const Json response = payload.is_object() ? payload.value("response", Json::object()) : Json::object();
            fail(QString::fromStdString(response.dump()));
        }
    } else if (event == QLatin1String("postgres_changes")) {
        if (!payload.is_object() || !payload.contains("data"))
            return;
        // A change that cannot be decoded is logged and skipped; the channel stays joined.
        try {
            Q_EMIT changeReceived(realtimeChangeFromJson(payload["data"]));
        } catch (const std::exception& e) {
            qCWarning(lcBackend) << "unreadable realtime change on" << topic() << e.what();
        }
    } else if (event == QLatin1String("phx_error") || event == QLatin1String("phx_close")) {
        // While leaving, a close is expected and must not trigger a rejoin.
        if (m_wanted && m_state != State::Leaving)
            fail(event);
    } else if (event == QLatin1String("system")) {
        const QString status = payload.is_object() && payload.value("status", Json()).is_string()
                                   ? QString::fromStdString(payload["status"].get<std::string>())
                                   : QString();
        if (status == QLatin1String("error")) {
            const Json message = payload.value("message", Json());
            qCWarning(lcBackend) << "realtime system error on" << topic()
                                 << QString::fromStdString(message.is_string() ? message.get<std::string>()
                                                                               : message.dump());
        }
    }
}

void RealtimeChannel::fail(const QString& message)
{
    qCWarning(lcBackend) << "realtime channel error on" << topic() << message;
    // The state is set before the signal, so a directly connected slot already sees Errored.
    m_state = State::Errored;
    Q_EMIT channelError(message);
    if (m_wanted) {
        static constexpr int delays[] = {1000, 2000, 5000, 10000};
        // Successive failures wait 1, 2, 5 and then 10 seconds; the index stops at 3, so the fifth
        // and later ones also wait 10. Starting a running timer restarts it, which leaves one
        // rejoin pending however many errors arrive.
        m_rejoinTimer.start(delays[std::min<int>(m_rejoinAttempts, 3)]);
        ++m_rejoinAttempts;
    }
}

void RealtimeChannel::socketClosed()
{
    // A rejoin needs the socket, so the pending one is cancelled. A wanted channel goes back to
    // Joining, while the count of attempts is kept.
    m_rejoinTimer.stop();
    if (m_wanted && m_state != State::Leaving)
        m_state = State::Joining;
}

} // namespace tinctoria
