/*
 * Drives the realtime client over a real loopback WebSocket, with the test playing the server by
 * hand. The client connects and sends its join, the test waits for that frame and answers it, and
 * then pushes changes or drops the socket to see what follows. Nothing is answered automatically,
 * so a test must call replyOk for each join before it can expect the channel to be subscribed.
 * Both ends share one event loop, so results are awaited with waitUntil or a SignalWaiter before
 * they are checked.
 */
#include "support/TestSupport.h"

#include "backend/BackendClient.h"
#include "backend/RealtimeChannel.h"
#include "backend/RealtimeClient.h"

#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace tinctoria;
using Json = nlohmann::ordered_json;

namespace {

// A loopback Phoenix endpoint that records every frame and lets the test answer.
class PhoenixServer {
public:
    PhoenixServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QWebSocketServer::newConnection, &m_server, [this] {
            // One signal may stand for several queued connections, so the queue is drained.
            while (QWebSocket* socket = m_server.nextPendingConnection()) {
                requestUrls.append(socket->requestUrl());
                // The newest connection replaces the former one, so after a reconnect send()
                // reaches the new socket.
                current = socket;
                QObject::connect(socket, &QWebSocket::textMessageReceived, &m_server,
                                 [this](const QString& text) { frames.append(Json::parse(text.toStdString())); });
            }
        });
    }

    // Valid only once listen() has picked a free port. The scheme is http, so the client has to
    // derive the WebSocket address itself.
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // Needs a live connection: wait for a frame from the client first, since current is null
    // before that.
    void send(const Json& message) { current->sendTextMessage(QString::fromStdString(message.dump())); }

    // The frames with this event, in arrival order.
    QList<Json> framesOf(const char* event) const
    {
        QList<Json> found;
        for (const Json& frame : frames) {
            // A frame without an "event" key reads as an empty string and is passed over.
            if (frame.value("event", "") == event)
                found.append(frame);
        }
        return found;
    }

    // Echoes the topic and ref of the join, which is how a Phoenix client pairs a reply with its
    // request.
    void replyOk(const Json& join)
    {
        send(Json{{"topic", join["topic"]},
                  {"event", "phx_reply"},
                  {"payload", {{"status", "ok"}, {"response", {{"postgres_changes", Json::array()}}}}},
                  {"ref", join["ref"]}});
    }

    QList<QUrl> requestUrls;
    // Kept across reconnects, so counts add up over all the sockets of a test.
    QList<Json> frames;
    QPointer<QWebSocket> current;

private:
    QWebSocketServer m_server{QStringLiteral("phoenix"), QWebSocketServer::NonSecureMode};
};

class TestRealtimeClient : public ::testing::Test {
protected:
    // Both filters are registered before subscribe(), because the join frame carries them.
    RealtimeChannel* subscribeOrders()
    {
        RealtimeChannel* channel = client.channel(QStringLiteral("powder-shop-c1"));
        channel->onPostgresChanges({QStringLiteral("*"), QStringLiteral("public"), QStringLiteral("order_items"),
                                    QStringLiteral("company_id=eq.c1")});
        channel->onPostgresChanges({QStringLiteral("*"), QStringLiteral("public"), QStringLiteral("applicators"),
                                    QStringLiteral("company_id=eq.c1")});
        channel->subscribe();
        return channel;
    }

    // Must stay above client, whose initialiser reads the port; it is also destroyed after the
    // client.
    PhoenixServer server;
    BackendClient client{BackendSettings{server.baseUrl(), QStringLiteral("publishable-key-123")}};
};

TEST_F(TestRealtimeClient, JoinsWithFiltersAndDeliversChanges)
{
    RealtimeChannel* channel = subscribeOrders();
    // The waiters are attached before the server replies, so no signal can slip by unseen.
    test::SignalWaiter subscribed(channel, &RealtimeChannel::subscribed);
    test::SignalWaiter changes(channel, &RealtimeChannel::changeReceived);
    ASSERT_TRUE(test::waitUntil([&] { return !server.framesOf("phx_join").isEmpty(); }));

    ASSERT_EQ(server.requestUrls.size(), 1);
    const QUrl url = server.requestUrls.first();
    EXPECT_EQ(url.path(), QStringLiteral("/realtime/v1/websocket"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("apikey")), QStringLiteral("publishable-key-123"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("vsn")), QStringLiteral("1.0.0"));

    const Json join = server.framesOf("phx_join").first();
    EXPECT_EQ(join["topic"], "realtime:powder-shop-c1");
    EXPECT_EQ(join["join_ref"], join["ref"]);
    const Json& changesConfig = join["payload"]["config"]["postgres_changes"];
    ASSERT_EQ(changesConfig.size(), 2u);
    // Objects in ordered_json compare by key order too, so this also pins the order event, schema,
    // table, filter.
    EXPECT_EQ(changesConfig[0],
              Json({{"event", "*"}, {"schema", "public"}, {"table", "order_items"}, {"filter", "company_id=eq.c1"}}));
    EXPECT_EQ(changesConfig[1]["table"], "applicators");
    // Not signed in: the key stands in for the token.
    EXPECT_EQ(join["payload"]["access_token"], "publishable-key-123");

    server.replyOk(join);
    ASSERT_TRUE(subscribed.waitFor(1));
    EXPECT_EQ(channel->state(), RealtimeChannel::State::Joined);

    server.send(Json{{"topic", "realtime:powder-shop-c1"},
                     {"event", "postgres_changes"},
                     {"payload",
                      {{"ids", {1}},
                       {"data",
                        {{"schema", "public"},
                         {"table", "order_items"},
                         {"type", "INSERT"},
                         {"commit_timestamp", "2024-05-01T10:00:00Z"},
                         {"record", {{"id", "i1"}, {"company_id", "c1"}}},
                         {"old_record", nullptr}}}}},
                     {"ref", nullptr}});
    ASSERT_TRUE(changes.waitFor(1));
    // First emission, first argument.
    const auto change = changes[0][0].value<RealtimeChange>();
    EXPECT_EQ(change.table, QStringLiteral("order_items"));
    EXPECT_EQ(change.type, QStringLiteral("INSERT"));
    EXPECT_EQ(change.record["id"], "i1");
    // The null old_record sent above must read as empty.
    EXPECT_TRUE(change.oldRecord.empty());
}

TEST_F(TestRealtimeClient, PassesNewTokensOnAndRejoinsAfterTheSocketDrops)
{
    RealtimeChannel* channel = subscribeOrders();
    test::SignalWaiter subscribed(channel, &RealtimeChannel::subscribed);
    ASSERT_TRUE(test::waitUntil([&] { return !server.framesOf("phx_join").isEmpty(); }));
    server.replyOk(server.framesOf("phx_join").first());
    ASSERT_TRUE(subscribed.waitFor(1));

    // On a joined channel the new token goes out as a frame of its own, on the same socket and
    // without a new join.
    client.realtime().setAccessToken(QStringLiteral("user-access-token"));
    ASSERT_TRUE(test::waitUntil([&] { return !server.framesOf("access_token").isEmpty(); }));
    const Json update = server.framesOf("access_token").first();
    EXPECT_EQ(update["topic"], "realtime:powder-shop-c1");
    EXPECT_EQ(update["payload"]["access_token"], "user-access-token");

    // Only the server side closes; the test does nothing more, so the second connection and join
    // must come from the client itself.
    server.current->close();
    ASSERT_TRUE(test::waitUntil([&] { return server.framesOf("phx_join").size() == 2; }));
    EXPECT_EQ(server.requestUrls.size(), 2);
    // The rejoin must carry the latest token, not the key used for the first join.
    EXPECT_EQ(server.framesOf("phx_join").last()["payload"]["access_token"], "user-access-token");
    server.replyOk(server.framesOf("phx_join").last());
    // The count is cumulative: one signal from the first join and one from the rejoin.
    ASSERT_TRUE(subscribed.waitFor(2));

    // removeChannel leads to the channel's deletion, so from here it is watched through the guard
    // and the raw pointer is not used again.
    QPointer<RealtimeChannel> guard = channel;
    client.removeChannel(channel);
    ASSERT_TRUE(test::waitUntil([&] { return !server.framesOf("phx_leave").isEmpty(); }));
    EXPECT_EQ(server.framesOf("phx_leave").first()["topic"], "realtime:powder-shop-c1");
    // Polled, as the deletion need not have happened by the time the leave frame arrives.
    EXPECT_TRUE(test::waitUntil([&] { return guard.isNull(); }));
}

} // namespace
