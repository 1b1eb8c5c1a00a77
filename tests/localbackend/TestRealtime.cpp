// The realtime websocket of the local backend, spoken to as the client does: Phoenix channel messages over
// "/realtime/v1/websocket", a join with postgres_changes filters and the member's access token.

#include "BlockingHttp.h"
#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;
using tinctoria::test::LocalBackend;
using tinctoria::test::SignalWaiter;

// Shared by createUser and signIn, which must agree on it.
const QString password = QStringLiteral("Haslo-testowe-1");

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Signs in through the auth endpoint, as the client does, and gives the access token.
QString signIn(const QString& email)
{
    tinctoria::test::BlockingHttp http(LocalBackend::instance().baseUrl(), LocalBackend::instance().apiKey());
    const auto answer = tinctoria::test::passwordSignIn(http, email, password).json();
    // Checks the shape first, so that a refused sign-in is reported with its answer instead of
    // failing on a missing key.
    if (!answer.is_object() || !answer.contains("access_token")) {
        // ASSERT macros need a function returning void, so this records the failure and hands back
        // an empty token.
        ADD_FAILURE() << "sign-in failed: " << answer.dump();
        return {};
    }
    return QString::fromStdString(answer["access_token"].get<std::string>());
}

// One websocket to the realtime endpoint that keeps every message it receives.
class Socket {
public:
    Socket()
    {
        // Connected before the socket opens, so the queue holds messages from the very first one.
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket,
                         [this](const QString& text) { m_received.push_back(Json::parse(text.toStdString())); });
        QString base = LocalBackend::instance().baseUrl();
        // Swaps the four letters of http for ws, which also turns https into wss.
        base.replace(0, 4, QStringLiteral("ws"));
        QUrl url(base + QStringLiteral("/realtime/v1/websocket"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("apikey"), LocalBackend::instance().apiKey());
        // Protocol 1.0.0 frames messages as objects with named keys, which is why the readers
        // below look up topic and event by name.
        query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("1.0.0"));
        url.setQuery(query);
        // Set up before open() so that the connected signal cannot be missed.
        SignalWaiter connected(&m_socket, &QWebSocket::connected);
        m_socket.open(url);
        EXPECT_TRUE(connected.waitFor()) << "the realtime socket did not open";
    }

    void send(const Json& message) { m_socket.sendTextMessage(QString::fromStdString(message.dump())); }

    // Waits for the first message (after those already taken) that `accept` takes; null when none comes.
    template<typename Accept>
    Json next(Accept accept)
    {
        // Exists before the queue is scanned, so messages that arrive while waiting are counted;
        // older ones are already in m_received.
        SignalWaiter more(&m_socket, &QWebSocket::textMessageReceived);
        for (;;) {
            while (m_taken < m_received.size()) {
                // The position moves on before accept decides, so a rejected message is gone for
                // later calls too. Tests must ask for messages in the order they expect them.
                const Json& message = m_received[m_taken++];
                if (accept(message)) {
                    return message;
                }
            }
            // Waits for one signal beyond those counted so far and then scans again, so unrelated
            // messages only prolong the wait.
            if (!more.waitFor(more.size() + 1)) {
                return nullptr;
            }
        }
    }

    // Matches both topic and event, which matters when one socket has joined several topics.
    // Messages passed over on other topics are used up as well.
    Json nextOnTopic(const std::string& topic, const std::string& event)
    {
        return next([&](const Json& m) { return m.value("topic", "") == topic && m.value("event", "") == event; });
    }

private:
    QWebSocket m_socket;
    std::vector<Json> m_received;
    size_t m_taken = 0;
};

// Builds a join that asks for changes of seven tables, each filtered to one company. The ref
// serves as message and join reference alike, and the reply repeats it.
Json joinMessage(const std::string& topic, const QString& company, const QString& token, const std::string& ref)
{
    Json changes = Json::array();
    // The order counts: a test finds applicators at index 1 of the confirmed list and expects
    // seven entries.
    for (const char* table : {"order_items", "applicators", "coating_runs", "order_templates", "order_assignments",
                              "order_workspace", "order_release_settings"}) {
        changes.push_back({{"event", "*"},
                           {"schema", "public"},
                           {"table", table},
                           {"filter", "company_id=eq." + company.toStdString()}});
    }
    return {{"topic", topic},
            {"event", "phx_join"},
            {"payload", {{"config", {{"postgres_changes", changes}}}, {"access_token", token.toStdString()}}},
            {"ref", ref},
            {"join_ref", ref}};
}

// Two unrelated owners, A and B, are created once and shared by the tests in this suite. Rows
// added by one test remain for the next, so tests look at events received after their own join
// rather than at table contents.
class TestRealtime : public ::testing::Test {
protected:
    struct Owner {
        QString company;
        QString token;
    };

    static void SetUpTestSuite()
    {
        s_a = createOwnerWithCompany();
        s_b = createOwnerWithCompany();
    }

    // The user comes first because the company row refers to it. The token is empty if sign-in
    // failed, with the failure already recorded.
    static Owner createOwnerWithCompany()
    {
        LocalBackend& backend = LocalBackend::instance();
        const QString email = tinctoria::test::uniqueEmail(QStringLiteral("realtime"));
        const QString user = backend.createUser(email, password);
        const QString company = newId();
        backend.sql(QStringLiteral("insert into companies (id, name, owner_user_id) values ($1::uuid, $2, $3::uuid)"),
                    {company.toStdString(), "Lakiernia", user.toStdString()});
        return {company, signIn(email)};
    }

    // Writes by direct SQL rather than with an owner's token, so a test can add a row to either
    // company.
    static void insertApplicator(const QString& company, const QString& name)
    {
        LocalBackend::instance().sql(QStringLiteral("insert into applicators (company_id, name) values ($1::uuid, $2)"),
                                     {company.toStdString(), name.toStdString()});
    }

    static inline Owner s_a;
    static inline Owner s_b;
};

// A joins for its own company, then both companies get a new row. The first change to arrive must
// be A's, and it must carry the id that the join reply gave to the applicators entry.
TEST_F(TestRealtime, MemberGetsTheirCompanysChangesOnly)
{
    Socket socket;
    const std::string topic = "realtime:powder-shop-" + s_a.company.toStdString();
    socket.send(joinMessage(topic, s_a.company, s_a.token, "1"));
    const Json joined = socket.nextOnTopic(topic, "phx_reply");
    ASSERT_FALSE(joined.is_null());
    EXPECT_EQ(joined["payload"]["status"], "ok");
    EXPECT_EQ(joined["ref"], "1");
    const Json& confirmed = joined["payload"]["response"]["postgres_changes"];
    ASSERT_EQ(confirmed.size(), 7u);
    EXPECT_EQ(confirmed[1]["table"], "applicators");

    // B's change comes first; A's later change arriving first proves B's was not delivered (changes are
    // announced in commit order).
    insertApplicator(s_b.company, QStringLiteral("Obcy"));
    insertApplicator(s_a.company, QStringLiteral("Nasz"));
    const Json event = socket.nextOnTopic(topic, "postgres_changes");
    ASSERT_FALSE(event.is_null()) << "no change event arrived";
    const Json& data = event["payload"]["data"];
    EXPECT_EQ(data["type"], "INSERT");
    EXPECT_EQ(data["schema"], "public");
    EXPECT_EQ(data["table"], "applicators");
    EXPECT_EQ(data["record"]["name"], "Nasz");
    EXPECT_EQ(data["record"]["company_id"], s_a.company.toStdString());
    EXPECT_TRUE(data["errors"].is_null());
    // The event lists the subscriptions it matched. Only the entry at index 1 covers applicators,
    // so exactly that one id is expected.
    EXPECT_EQ(event["payload"]["ids"], Json::array({confirmed[1]["id"]}));
}

// One socket holds two joins with B's token: one for A's company and one for B's own. The second
// join proves that delivery works, so silence on the first means something.
TEST_F(TestRealtime, FilterOnAnotherCompanyDeliversNothingToANonMember)
{
    // B's owner asks for A's changes: the filter matches, but B may not read A's rows.
    Socket socket;
    const std::string topic = "realtime:powder-shop-" + s_a.company.toStdString();
    socket.send(joinMessage(topic, s_a.company, s_b.token, "1"));
    // Only the arrival of a reply is checked, not its status. What counts is that no row of A is
    // delivered.
    ASSERT_FALSE(socket.nextOnTopic(topic, "phx_reply").is_null());
    const std::string ownTopic = "realtime:powder-shop-" + s_b.company.toStdString();
    socket.send(joinMessage(ownTopic, s_b.company, s_b.token, "2"));
    ASSERT_FALSE(socket.nextOnTopic(ownTopic, "phx_reply").is_null());

    insertApplicator(s_a.company, QStringLiteral("Cudzy"));
    insertApplicator(s_b.company, QStringLiteral("Własny"));
    // Accepts a change on any topic. A's row was inserted first, so if it were delivered it would
    // be taken here and the topic check would fail.
    const Json event = socket.next([](const Json& m) { return m.value("event", "") == "postgres_changes"; });
    ASSERT_FALSE(event.is_null());
    EXPECT_EQ(event["topic"], ownTopic);
    EXPECT_EQ(event["payload"]["data"]["record"]["name"], "Własny");
}

// The heartbeat needs no join or token. The refused join is answered with an ordinary phx_reply
// whose status is error, so a refusal can be told from no answer.
TEST_F(TestRealtime, HeartbeatIsAnsweredAndABadTokenIsRefused)
{
    Socket socket;
    socket.send({{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", Json::object()}, {"ref", "7"}});
    const Json beat = socket.nextOnTopic("phoenix", "phx_reply");
    ASSERT_FALSE(beat.is_null());
    EXPECT_EQ(beat["ref"], "7");
    EXPECT_EQ(beat["payload"]["status"], "ok");

    // Works on a copy, since s_a is shared with the other tests.
    QString forged = s_a.token;
    // Changes the last character but one: A becomes B, and anything else becomes A, so the token
    // always differs. In base64url text the very last character can hold unused bits, and changing
    // it might leave the decoded bytes the same. The token must have at least two characters.
    forged[forged.size() - 2] = forged[forged.size() - 2] == u'A' ? u'B' : u'A';
    const std::string topic = "realtime:powder-shop-" + s_a.company.toStdString();
    socket.send(joinMessage(topic, s_a.company, forged, "8"));
    const Json refused = socket.nextOnTopic(topic, "phx_reply");
    ASSERT_FALSE(refused.is_null());
    EXPECT_EQ(refused["payload"]["status"], "error");
}

} // namespace
