/*
 * Keeps the connected WebSocket clients with their joined channels, and passes each client the
 * database changes it asked for and may read. A client's messages run through onMessage(), which
 * joins, leaves or re-authorises channels; a database notification runs through onNotification(),
 * which loads a batch of changes and hands them to deliver(). deliver() matches the subscriptions
 * first and then asks visibleTo() which rows the channel's claims allow. Two database connections
 * are used, one just for listening and one for queries, and both must be open before changes
 * arrive. m_clients is the state shared by both paths.
 */
#include "RealtimeHub.h"

#include "InputGuard.h"
#include "Jwt.h"
#include "RealtimeFilter.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QWebSocket>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

using tinctoria::RealtimeFilter;
using tinctoria::localbackend::InputGuard;
using tinctoria::localbackend::Jwt;
using Json = nlohmann::ordered_json;

namespace {

Q_LOGGING_CATEGORY(lcRealtime, "tinctoria.localbackend.realtime")

// The database announces each change's id on this NOTIFY channel (see the realtime SQL).
const QString changeChannel = QStringLiteral("realtime_changes");

// Anything but a string, null included, becomes empty text, so callers can pass unchecked message
// fields.
QString text(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// The claims of a good access token as text for request.jwt.claims; none for a bad or expired one.
std::optional<QByteArray> verifiedClaims(const QString& token, const QByteArray& secret)
{
    // Without a secret no token can be verified, so every token is refused here.
    if (secret.isEmpty()) {
        return std::nullopt;
    }
    const Jwt::Verified verified = Jwt::verify(token.toUtf8(), secret, QDateTime::currentDateTimeUtc());
    if (verified.problem != Jwt::Problem::None) {
        return std::nullopt;
    }
    return QByteArray::fromStdString(verified.claims.dump());
}

Json jsonFromText(const QString& value)
{
    // Parsing runs without exceptions; malformed text becomes JSON null.
    Json parsed = Json::parse(value.toStdString(), nullptr, false);
    return parsed.is_discarded() ? Json() : parsed;
}

} // namespace

// One changed row as onNotification() reads it. id is what visibleTo() returns for a readable row,
// and rowKey is JSON text that is parsed again there.
struct RealtimeHub::Change {
    qint64 id = 0;
    QString schema;
    QString table;
    QString type;
    QString companyId;
    QString rowKey;
    Json record;
    Json oldRecord;
    Json columns;
    QString commitTimestamp;
};

// The state of one socket. It is held in m_clients under the socket pointer and goes away when the
// socket disconnects.
struct RealtimeHub::Client {
    struct Subscription {
        int id = 0;
        QString event;
        QString schema;
        QString table;
        QString filterText;
        // Set when filterText is not empty; a subscription without a filter accepts every row.
        std::optional<RealtimeFilter> filter;
    };
    struct Channel {
        // The reference the client joined with. Later replies about the channel repeat it,
        // whatever reference the later message carries.
        Json joinRef;
        // None when the client joined without a token. Such a channel stays joined but deliver()
        // skips it until an access_token event brings claims.
        std::optional<QByteArray> claims;
        std::vector<Subscription> subscriptions;
    };

    QWebSocket* socket = nullptr;
    // Protocol 2.0.0 frames each message as [join_ref, ref, topic, event, payload]; 1.0.0 as an object.
    bool arrayFraming = false;
    // Keyed by topic, so a socket has at most one channel for each topic.
    std::map<QString, Channel> channels;

    void send(const QString& topic, const char* event, Json payload, const Json& ref, const Json& joinRef) const
    {
        Json message;
        if (arrayFraming) {
            // The positions carry the meaning here, so a null join_ref must stay in the array,
            // while the object form below leaves it out.
            message = Json::array({joinRef, ref, topic.toStdString(), event, std::move(payload)});
        } else {
            message["topic"] = topic.toStdString();
            message["event"] = event;
            message["payload"] = std::move(payload);
            message["ref"] = ref;
            if (!joinRef.is_null()) {
                message["join_ref"] = joinRef;
            }
        }
        socket->sendTextMessage(QString::fromStdString(message.dump()));
    }

    void reply(const QString& topic, const char* status, Json response, const Json& ref, const Json& joinRef) const
    {
        send(topic, "phx_reply", Json{{"status", status}, {"response", std::move(response)}}, ref, joinRef);
    }
};

// The object's address is part of both connection names, because Qt keeps connections in a
// registry by name and two hubs must not share one. A failed opening here is not final:
// acceptSocket() tries again.
RealtimeHub::RealtimeHub(Settings settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_listenConnection(QStringLiteral("realtime-listen-%1").arg(reinterpret_cast<quintptr>(this)))
    , m_queryConnection(QStringLiteral("realtime-query-%1").arg(reinterpret_cast<quintptr>(this)))
{
    ensureDatabase();
}

RealtimeHub::~RealtimeHub()
{
    // The lambdas on these sockets use m_clients, so they are cut off before it is emptied. The
    // sockets are children of this object and are deleted by QObject's destructor.
    for (auto& [socket, client] : m_clients) {
        socket->disconnect(this);
    }
    m_clients.clear();
    closeDatabase();
}

bool RealtimeHub::ensureDatabase()
{
    if (m_databaseOpen) {
        return true;
    }
    // Clears both names first, so that addDatabase() does not meet one that is still registered.
    closeDatabase();
    // Notifications come on a connection of their own that never runs a query: a query's result reading would
    // swallow notifications that arrive meanwhile without waking the driver's socket watch.
    for (const QString& name : {m_listenConnection, m_queryConnection}) {
        QString failure;
        {
            // The handle lives in this inner block because closeDatabase() below removes the
            // connection, and Qt requires that no QSqlDatabase copy still refers to it then.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(m_settings.host);
            db.setPort(m_settings.port);
            db.setDatabaseName(m_settings.databaseName);
            db.setUserName(m_settings.userName);
            if (!db.open()) {
                failure = db.lastError().text();
            }
        }
        // If the second connection fails, the first is closed too, so the hub has either both or
        // none.
        if (!failure.isEmpty()) {
            qCWarning(lcRealtime) << "database connection failed:" << failure;
            closeDatabase();
            return false;
        }
    }
    // The handler is connected before the subscription starts, so no notification can come in
    // between. It hangs on the driver, which is replaced on reopening, so handlers do not pile up.
    QSqlDriver* driver = QSqlDatabase::database(m_listenConnection, false).driver();
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString& name, QSqlDriver::NotificationSource, const QVariant& payload) {
                onNotification(name, payload);
            });
    if (!driver->subscribeToNotification(changeChannel)) {
        qCWarning(lcRealtime) << "cannot listen for changes:" << driver->lastError().text();
        closeDatabase();
        return false;
    }
    // Set last, so an attempt that failed at any step is repeated by the next call.
    m_databaseOpen = true;
    return true;
}

void RealtimeHub::closeDatabase()
{
    m_databaseOpen = false;
    for (const QString& name : {m_listenConnection, m_queryConnection}) {
        if (QSqlDatabase::contains(name)) {
            {
                // The handle must be gone before removeDatabase(), hence the block around it. The
                // false keeps the lookup from opening a closed connection.
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
}

void RealtimeHub::acceptSocket(QWebSocket* socket, const QString& query)
{
    // The server checked the API key (header or "apikey" in this query) before it upgraded the connection.
    socket->setParent(this);
    // Both limits are needed, since a message may be split over several frames.
    socket->setMaxAllowedIncomingMessageSize(quint64(InputGuard::maxMessageBytes));
    socket->setMaxAllowedIncomingFrameSize(quint64(InputGuard::maxMessageBytes));
    // The result is not needed: without a database the socket is still accepted and can join
    // channels, and a later successful opening serves it as well.
    ensureDatabase();

    auto client = std::make_unique<Client>();
    client->socket = socket;
    // "vsn=2.0.0" selects array framing; a missing parameter or "1.0.0" leaves object framing.
    client->arrayFraming = QUrlQuery(query).queryItemValue(QStringLiteral("vsn")).startsWith(u"2.");
    // Registered before the signals are connected, because onMessage() ignores sockets it cannot
    // find here.
    m_clients.emplace(socket, std::move(client));
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& message) { onMessage(socket, message); });
    // Erasing destroys the Client with all its channels. The socket is in the middle of emitting
    // this signal, so it is deleted later from the event loop.
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        m_clients.erase(socket);
        socket->deleteLater();
    });
}

void RealtimeHub::onMessage(QWebSocket* socket, const QString& message)
{
    const auto found = m_clients.find(socket);
    if (found == m_clients.end()) {
        return;
    }
    Client& client = *found->second;
    const QByteArray bytes = message.toUtf8();
    // A result from checkJson() means the text is refused; it is dropped without a reply and
    // before any parsing.
    if (InputGuard::checkJson(bytes)) {
        return;
    }
    // Malformed JSON gives a discarded value, which is neither array nor object and so ends at the
    // shape checks below.
    const Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    QString topic;
    QString event;
    Json payload;
    Json ref;
    Json joinRef;
    if (client.arrayFraming) {
        if (!parsed.is_array() || parsed.size() != 5) {
            return;
        }
        joinRef = parsed[0];
        ref = parsed[1];
        topic = text(parsed[2]);
        event = text(parsed[3]);
        payload = parsed[4];
    } else {
        if (!parsed.is_object()) {
            return;
        }
        topic = text(parsed.value("topic", Json()));
        event = text(parsed.value("event", Json()));
        payload = parsed.value("payload", Json::object());
        ref = parsed.value("ref", Json());
        joinRef = parsed.value("join_ref", Json());
    }
    // The code below calls value() on the payload, which throws for anything but an object. A null
    // or a list therefore counts as an empty payload.
    if (!payload.is_object()) {
        payload = Json::object();
    }

    // A heartbeat belongs to no joined channel, so it must be answered before the channel lookup,
    // which would call its topic unmatched.
    if (topic == u"phoenix" && event == u"heartbeat") {
        client.reply(topic, "ok", Json::object(), ref, Json());
        return;
    }

    if (event == u"phx_join") {
        Client::Channel channel;
        // A join without a join_ref is identified by its own ref: with join_ref null and ref "1",
        // later replies carry "1".
        channel.joinRef = joinRef.is_null() ? ref : joinRef;
        // A token is optional at join, but a bad one refuses the join. The channel is still a
        // local value then, so an earlier channel on this topic stays as it was.
        if (payload.contains("access_token") && payload["access_token"].is_string()) {
            channel.claims = verifiedClaims(text(payload["access_token"]), m_settings.jwtSecret);
            if (!channel.claims) {
                client.reply(topic, "error", Json{{"reason", "Invalid token"}}, ref, channel.joinRef);
                return;
            }
        }
        Json answered = Json::array();
        const Json config = payload.value("config", Json::object());
        const Json wanted = config.is_object() ? config.value("postgres_changes", Json::array()) : Json::array();
        // A missing or oddly shaped list counts as empty, and the join succeeds without
        // subscriptions.
        for (const Json& entry : wanted.is_array() ? wanted : Json::array()) {
            if (!entry.is_object()) {
                continue;
            }
            Client::Subscription subscription;
            // An absent field takes its default. A field that is present but not a string becomes
            // empty text, which for the event fails the check below.
            subscription.event = entry.contains("event") ? text(entry["event"]) : QStringLiteral("*");
            subscription.schema = entry.contains("schema") ? text(entry["schema"]) : QStringLiteral("public");
            subscription.table = entry.contains("table") ? text(entry["table"]) : QStringLiteral("*");
            subscription.filterText = entry.contains("filter") ? text(entry["filter"]) : QString();
            const bool knownEvent = subscription.event == u"*" || subscription.event == u"INSERT"
                                    || subscription.event == u"UPDATE" || subscription.event == u"DELETE";
            if (!subscription.filterText.isEmpty()) {
                subscription.filter = RealtimeFilter::parse(subscription.filterText);
            }
            // One unusable entry refuses the whole join, including the entries before it. Their
            // ids are not handed out again.
            if (!knownEvent || (!subscription.filterText.isEmpty() && !subscription.filter)) {
                client.reply(topic, "error", Json{{"reason", "Invalid postgres_changes subscription: " + entry.dump()}},
                             ref, channel.joinRef);
                return;
            }
            // The counter belongs to the hub, so ids differ across all clients and channels.
            // deliver() later names the matching subscriptions by these ids.
            subscription.id = m_nextSubscriptionId++;
            Json confirmed = {{"id", subscription.id},
                              {"event", subscription.event.toStdString()},
                              {"schema", subscription.schema.toStdString()},
                              {"table", subscription.table.toStdString()}};
            if (!subscription.filterText.isEmpty()) {
                confirmed["filter"] = subscription.filterText.toStdString();
            }
            answered.push_back(std::move(confirmed));
            channel.subscriptions.push_back(std::move(subscription));
        }
        // Both values are taken now because the channel is moved into the map next.
        const bool watchesChanges = !channel.subscriptions.empty();
        const Json channelJoinRef = channel.joinRef;
        // Joining a topic again replaces the old channel along with its claims and subscriptions.
        client.channels[topic] = std::move(channel);
        client.reply(topic, "ok", Json{{"postgres_changes", std::move(answered)}}, ref, channelJoinRef);
        if (watchesChanges) {
            QString name = topic;
            // The prefix has nine characters: "realtime:orders" becomes "orders". Other topics are
            // reported unchanged.
            if (name.startsWith(u"realtime:")) {
                name = name.mid(9);
            }
            client.send(topic, "system",
                        Json{{"channel", name.toStdString()},
                             {"extension", "postgres_changes"},
                             {"message", "Subscribed to PostgreSQL"},
                             {"status", "ok"}},
                        Json(), channelJoinRef);
        }
        return;
    }

    // All events from here on need a joined channel.
    const auto channel = client.channels.find(topic);
    if (channel == client.channels.end()) {
        client.reply(topic, "error", Json{{"reason", "unmatched topic"}}, ref, joinRef);
        return;
    }

    if (event == u"phx_leave") {
        // Copied first, since erasing the channel destroys its joinRef.
        const Json channelJoinRef = channel->second.joinRef;
        client.channels.erase(channel);
        client.reply(topic, "ok", Json::object(), ref, channelJoinRef);
        client.send(topic, "phx_close", Json::object(), ref, channelJoinRef);
        return;
    }

    if (event == u"access_token") {
        const QString token =
            payload.is_object() && payload.contains("access_token") ? text(payload["access_token"]) : QString();
        // A missing token goes through the same check as empty text.
        auto verified = verifiedClaims(token, m_settings.jwtSecret);
        if (!verified) {
            // A channel whose token went bad stops receiving; the client must join again with a good one.
            const Json channelJoinRef = channel->second.joinRef;
            client.channels.erase(channel);
            client.send(topic, "system",
                        Json{{"extension", "system"}, {"message", "Invalid token"}, {"status", "error"}}, Json(),
                        channelJoinRef);
            client.send(topic, "phx_close", Json::object(), Json(), channelJoinRef);
            return;
        }
        // The new claims apply from the next delivery on; the subscriptions stay and no reply is
        // sent.
        channel->second.claims = std::move(verified);
        return;
    }
    // Other events (broadcast, presence) are not served by this stand-in.
}

void RealtimeHub::onNotification(const QString& name, const QVariant& payload)
{
    if (name != changeChannel) {
        return;
    }
    bool ok = false;
    // The payload is the number of a batch, which may hold several changes. With no clients
    // connected the query is spared.
    const qint64 batch = payload.toString().toLongLong(&ok);
    if (!ok || m_clients.empty()) {
        return;
    }
    QSqlQuery query(QSqlDatabase::database(m_queryConnection, false));
    // The values are read by position below, so the column order must stay in step. Null records
    // become '{}' and a null company becomes empty text, which visibleTo() turns back into null.
    // Ordering by id delivers the changes in that order.
    query.prepare(QStringLiteral(
        "select c.id, c.schema_name, c.table_name, c.type, coalesce(c.company_id::text, ''), c.row_key::text, "
        "coalesce(c.record::text, '{}'), coalesce(c.old_record::text, '{}'), b.columns::text, "
        "to_char(c.commit_timestamp at time zone 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') "
        "from realtime.changes c join realtime.batches b on b.id = c.batch where c.batch = ? order by c.id"));
    query.addBindValue(batch);
    if (!query.exec()) {
        qCWarning(lcRealtime) << "changes of batch" << batch << "not readable:" << query.lastError().text();
        return;
    }
    std::vector<Change> changes;
    while (query.next()) {
        Change change;
        change.id = query.value(0).toLongLong();
        change.schema = query.value(1).toString();
        change.table = query.value(2).toString();
        change.type = query.value(3).toString();
        change.companyId = query.value(4).toString();
        change.rowKey = query.value(5).toString();
        change.record = jsonFromText(query.value(6).toString());
        change.oldRecord = jsonFromText(query.value(7).toString());
        change.columns = jsonFromText(query.value(8).toString());
        change.commitTimestamp = query.value(9).toString();
        changes.push_back(std::move(change));
    }
    // Read whole before delivering: the visibility checks run on the same connection.
    query.finish();
    // Each subscriber's claims are checked once for the whole batch.
    std::map<QByteArray, std::set<qint64>> visibleByClaims;
    // visibleByClaims starts empty for each batch, so a visibility answer is never carried over to
    // a later one.
    for (const Change& change : changes) {
        deliver(change, changes, visibleByClaims);
    }
}

void RealtimeHub::deliver(const Change& change, const std::vector<Change>& batch,
                          std::map<QByteArray, std::set<qint64>>& visibleByClaims)
{
    // A deleted row has no new state, so filters are tested against its old values.
    const Json& filtered = change.type == u"DELETE" ? change.oldRecord : change.record;
    for (auto& [socket, client] : m_clients) {
        for (auto& [topic, channel] : client->channels) {
            // All matching subscriptions of a channel share one message: if 3 and 5 both match, it
            // is sent once with ids [3, 5].
            Json ids = Json::array();
            for (const auto& subscription : channel.subscriptions) {
                const bool eventMatches = subscription.event == u"*" || subscription.event == change.type;
                const bool schemaMatches = subscription.schema == u"*" || subscription.schema == change.schema;
                const bool tableMatches = subscription.table == u"*" || subscription.table == change.table;
                const bool rowMatches = !subscription.filter || subscription.filter->matches(filtered);
                if (eventMatches && schemaMatches && tableMatches && rowMatches) {
                    ids.push_back(subscription.id);
                }
            }
            // These checks come before the visibility lookup, so channels without a match or
            // without claims cost no database work.
            if (ids.empty() || !channel.claims) {
                continue;
            }
            // The first need for certain claims checks the whole batch, and later changes and
            // channels with the same claims text reuse the set. Fifty changes for two such
            // channels take one check. An empty set from a failed check is reused likewise.
            auto visible = visibleByClaims.find(*channel.claims);
            if (visible == visibleByClaims.end()) {
                visible = visibleByClaims.emplace(*channel.claims, visibleTo(*channel.claims, batch)).first;
            }
            if (visible->second.count(change.id) == 0) {
                continue;
            }
            // The side that does not exist is sent as an empty object: record for a DELETE,
            // old_record for an INSERT.
            Json data = {{"schema", change.schema.toStdString()},
                         {"table", change.table.toStdString()},
                         {"commit_timestamp", change.commitTimestamp.toStdString()},
                         {"type", change.type.toStdString()},
                         {"record", change.type == u"DELETE" ? Json::object() : change.record},
                         {"old_record", change.type == u"INSERT" ? Json::object() : change.oldRecord},
                         {"columns", change.columns},
                         {"errors", nullptr}};
            // Both references are null because this message answers no request.
            client->send(topic, "postgres_changes", Json{{"ids", std::move(ids)}, {"data", std::move(data)}}, Json(),
                         Json());
        }
    }
}

// Asks the database, under the subscriber's own role and claims, which of the changed rows they may read, all in
// one statement; the transaction is rolled back so nothing of the subscriber's settings outlives the check.
std::set<qint64> RealtimeHub::visibleTo(const QByteArray& claimsJson, const std::vector<Change>& changes)
{
    // Stays empty on each early return or failed step, so a check that cannot be completed lets
    // nothing through.
    std::set<qint64> visible;
    const Json claims = Json::parse(claimsJson.toStdString(), nullptr, false);
    // The statements below switch to exactly this role, so claims naming another one, or none, see
    // nothing.
    if (!claims.is_object() || claims.value("role", Json()) != "authenticated") {
        return visible;
    }
    // The batch travels as one JSON parameter, which lets a single statement test every row. The
    // key is parsed so that it is nested as JSON and not as a quoted string.
    Json described = Json::array();
    for (const Change& change : changes) {
        described.push_back({{"id", change.id},
                             {"schema", change.schema.toStdString()},
                             {"table", change.table.toStdString()},
                             {"type", change.type.toStdString()},
                             {"company", change.companyId.toStdString()},
                             {"key", jsonFromText(change.rowKey)}});
    }
    QSqlDatabase db = QSqlDatabase::database(m_queryConnection, false);
    // Declared before the transaction: a prepared statement is freed when its query goes, which an aborted
    // transaction would refuse.
    QSqlQuery setup(db);
    QSqlQuery check(db);
    if (!db.transaction()) {
        return visible;
    }
    // The true makes the setting local to the transaction, so the rollback removes it.
    setup.prepare(QStringLiteral("select set_config('request.jwt.claims', ?, true)"));
    setup.addBindValue(QString::fromUtf8(claimsJson));
    bool ok = setup.exec();
    // A subscriber whose session has ended (signed out, a reused refresh token, a password change) hears nothing
    // more, as its requests are refused. Asked before the role changes: the sessions are the server's own.
    bool ended = false;
    if (ok) {
        // Claims without a session_id pass. Otherwise a session with that id must exist and belong
        // to the same user.
        ok = setup.exec(
                 QStringLiteral("select auth.jwt() ->> 'session_id' is null or exists (select 1 from auth.sessions s "
                                "where s.id::text = auth.jwt() ->> 'session_id' and s.user_id = auth.uid())"))
             && setup.next();
        // Kept apart from ok so that an ended session, which is an ordinary case, is not logged as
        // a failure below.
        ended = ok && !setup.value(0).toBool();
    }
    // "set local" lasts until the transaction ends. The visibility statement must come after it to
    // run with the subscriber's rights.
    ok = ok && !ended && setup.exec(QStringLiteral("set local role authenticated"));
    if (ok) {
        // nullif() turns an empty company into null, as casting empty text to uuid would fail the
        // statement for the whole batch.
        check.prepare(QStringLiteral("select (e ->> 'id')::bigint from json_array_elements(cast(? as json)) e "
                                     "where realtime.change_visible(e ->> 'schema', e ->> 'table', e ->> 'type', "
                                     "cast(nullif(e ->> 'company', '') as uuid), cast(e -> 'key' as jsonb))"));
        check.addBindValue(QString::fromStdString(described.dump()));
        ok = check.exec();
        while (ok && check.next()) {
            visible.insert(check.value(0).toLongLong());
        }
    }
    if (!ok && !ended) {
        qCWarning(lcRealtime) << "visibility check failed:" << setup.lastError().text() << check.lastError().text();
    }
    // Reached on success, failure and ended session alike. It also returns the connection to its
    // own role, which the next batch query needs.
    db.rollback();
    return visible;
}
