/*
 * Drives the local backend over HTTP and a websocket and checks statuses, headers and message
 * shapes that clients depend on. Each test starts with a fresh user, company and access token, so
 * row counts and change events concern that company alone. The REST tests go through the fixture's
 * one HTTP client, which carries the owner's token. The realtime tests join a channel first, then
 * write through REST and read the resulting events from a socket that queues what it receives.
 * Reading moves forward only, so expectations must follow the order in which messages arrive.
 */
#include "BlockingHttp.h"
#include "RawHttp.h"
#include "support/LocalBackend.h"
#include "support/SignalWaiter.h"
#include "support/TestSupport.h"

#include <QSet>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>

using tinctoria::test::BlockingHttp;
using tinctoria::test::HttpResult;
using tinctoria::test::LocalBackend;
using tinctoria::test::RawRequest;
using tinctoria::test::SignalWaiter;
using Json = nlohmann::ordered_json;

namespace {

// The company id is a UUID without braces, ready for URL filters and topic names. The token is
// empty when the sign-in answer had no access_token, which SetUp checks.
struct ProtocolOwner {
    QString company;
    QString token;
};

// Creates a user, a company owned by that user and an owner membership, then signs in for a token.
// The order matters: both inserts refer to the user's id, and the membership also refers to the
// company.
ProtocolOwner newProtocolOwner(const QString& tag)
{
    auto& backend = LocalBackend::instance();
    const QString email = tinctoria::test::uniqueEmail(tag);
    const QString password = QStringLiteral("haslo-") + tag;
    const QString userId = backend.createUser(email, password);
    const QString company = QUuid::createUuid().toString(QUuid::WithoutBraces);
    backend.sql(
        QStringLiteral("insert into public.companies (id, name, owner_user_id) values ($1::uuid, $2, $3::uuid)"),
        {company.toStdString(), tag.toStdString(), userId.toStdString()});
    // A membership row that already exists is left as it is, so the insert cannot fail on a
    // duplicate.
    backend.sql(QStringLiteral("insert into public.company_members (company_id, user_id, role) "
                               "values ($1::uuid, $2::uuid, 'owner') on conflict do nothing"),
                {company.toStdString(), userId.toStdString()});
    BlockingHttp http(backend.baseUrl(), backend.apiKey());
    // Sign-in uses the same email and password that createUser was given. This client is local and
    // carries only the API key; the fixture's client gets the token later.
    const Json session = tinctoria::test::passwordSignIn(http, email, password).json();
    return {company, QString::fromStdString(session.value("access_token", std::string()))};
}

} // namespace

// GoogleTest builds a new fixture for each test, so no test sees rows of another's company. That
// is what lets the tests expect exact totals such as 5.
class TestProtocolCompatibility : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_owner = newProtocolOwner(QStringLiteral("Protokol"));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // bearer token.
        ASSERT_FALSE(m_owner.token.isEmpty());
        m_http.setBearer(m_owner.token);
    }

    ProtocolOwner m_owner;
    BlockingHttp m_http{LocalBackend::instance().baseUrl(), LocalBackend::instance().apiKey()};
};

// A bulk insert may name its columns quoted or plain; either way only those columns are written.
TEST_F(TestProtocolCompatibility, BulkInsertTakesQuotedAndPlainColumnNames)
{
    const std::string company = m_owner.company.toStdString();
    // Only the first row has notes, a column that none of the lists below names. The rows thus
    // differ in their keys, and the columns= list decides what is written.
    const Json rows = Json::array({{{"company_id", company}, {"name", "Alfa"}, {"notes", "pominięte"}},
                                   {{"company_id", company}, {"name", "Beta"}}});
    // %22 is an encoded double quote and %20 a space. The third list mixes a quoted and a plain
    // name and puts a space after the comma.
    for (const char* columns : {"%22company_id%22,%22name%22", "company_id,name", "%22company_id%22,%20name"}) {
        // The list goes in through a single arg() call. A second chained arg() would read the %22
        // inside it as a place marker. The select= part asks for notes too, so that its value can
        // be checked in the answer.
        const auto inserted = m_http.sendJson(
            "POST", QStringLiteral("/rest/v1/customers?columns=%1&select=name,notes").arg(QLatin1String(columns)), rows,
            {{"Prefer", "return=representation"}});
        ASSERT_EQ(inserted.status, 201) << columns << ": " << inserted.body.toStdString();
        const Json written = inserted.json();
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(written[0].value("name", ""), "Alfa");
        // value() falls back to its default only when the key is missing; a JSON null would throw.
        // The check therefore passes for an empty string or an absent key.
        EXPECT_EQ(written[0].value("notes", ""), "") << "a column left out of columns= is not written";
    }
    // The unknown column appears only in columns=, not in the rows, so the refusal must come from
    // checking the list itself.
    const auto unknown = m_http.sendJson("POST", QStringLiteral("/rest/v1/customers?columns=%22nazwa%22"), rows);
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(unknown.json().value("code", ""), "PGRST204");
}

// Counts as the client asks for them, in content-range, with 206 for a part of the rows; HEAD answers the same
// headers without a body.
TEST_F(TestProtocolCompatibility, CountedAndHeadReadsAnswerWithContentRange)
{
    Json rows = Json::array();
    for (int i = 0; i < 5; ++i)
        rows.push_back({{"company_id", m_owner.company.toStdString()}, {"name", "Klient " + std::to_string(i)}});
    ASSERT_EQ(m_http.sendJson("POST", QStringLiteral("/rest/v1/customers"), rows).status, 201);
    // Limiting the read to this company fixes the total at the 5 rows just inserted. The cases
    // append their own parameters to this query.
    const QString all = QStringLiteral("/rest/v1/customers?select=name&company_id=eq.%1").arg(m_owner.company);

    // One read and its expected answer. An empty prefer means that no Prefer header is sent.
    struct Case {
        const char* name;
        QByteArray method;
        QString query;
        QByteArray prefer;
        int status;
        QByteArray range;
    };
    const Case cases[] = {
        {"no count", "GET", QStringLiteral("&order=name&limit=2"), {}, 200, "0-1/*"},
        {"exact count of a part", "GET", QStringLiteral("&order=name&limit=2&offset=1"), "count=exact", 206, "1-2/5"},
        {"exact count of all", "GET", QStringLiteral("&order=name"), "count=exact", 200, "0-4/5"},
        {"estimated count", "GET", QStringLiteral("&limit=2"), "count=estimated", 206, "0-1/5"},
        {"nothing found", "GET", QStringLiteral("&name=eq.nikt"), "count=exact", 200, "*/0"},
        {"head with exact count", "HEAD", QStringLiteral("&limit=3"), "count=exact", 206, "0-2/5"},
        {"head without count", "HEAD", QString(), {}, 200, "0-4/*"},
    };
    for (const Case& entry : cases) {
        BlockingHttp::Headers headers;
        if (!entry.prefer.isEmpty())
            headers.append({"Prefer", entry.prefer});
        const auto answer = m_http.send(entry.method, all + entry.query, {}, headers);
        EXPECT_EQ(answer.status, entry.status) << entry.name << ": " << answer.body.toStdString();
        EXPECT_EQ(answer.header("content-range"), entry.range) << entry.name;
        if (entry.method == "HEAD") {
            EXPECT_TRUE(answer.body.isEmpty()) << entry.name;
        }
    }
    // A planned count is the planner's estimate: a number, whatever the statistics say.
    const auto planned = m_http.send("GET", all, {}, {{"Prefer", "count=planned"}});
    // The estimate may lie above the 5 rows returned or not, and the status depends on that
    // comparison, so both are accepted.
    EXPECT_TRUE(planned.status == 200 || planned.status == 206) << planned.body.toStdString();
    const QByteArray range = planned.header("content-range");
    bool numeric = false;
    // Takes the text after the slash, for example 12 from 0-4/12. Without a slash indexOf gives
    // -1, so mid(0) keeps the whole text; a missing header or a * total then fails to parse as a
    // number.
    range.mid(range.indexOf('/') + 1).toLongLong(&numeric);
    EXPECT_TRUE(numeric) << range.toStdString();
    // The part before the slash describes the rows really sent, so it is exact even when the total
    // is only estimated.
    EXPECT_TRUE(range.startsWith("0-4/")) << range.toStdString();
}

// Refusals that RPC functions name ("order_not_found") are the client's fault, not the server's: 4xx.
TEST_F(TestProtocolCompatibility, NamedRefusalsAnswer4xxWithTheirCode)
{
    // The order id is freshly generated and matches no order, while the company is the caller's
    // own. The refusal is thus about the order and not about access to the company.
    const auto answer =
        m_http.sendJson("POST", QStringLiteral("/rest/v1/rpc/assign_company_order"),
                        {{"target_company_id", m_owner.company.toStdString()},
                         {"target_order_id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                         {"assignee_user_id", nullptr},
                         {"expected_assignee_user_id", nullptr}});
    EXPECT_EQ(answer.status, 400) << answer.body.toStdString();
    EXPECT_EQ(answer.json().value("message", ""), "order_not_found");
}

namespace {

// A realtime socket speaking protocol 2.0.0, keeping every message it receives.
class ArraySocket {
public:
    ArraySocket()
    {
        auto& backend = LocalBackend::instance();
        QString base = backend.baseUrl();
        base.replace(0, 4, QStringLiteral("ws"));
        QUrl url(base + QStringLiteral("/realtime/v1/websocket"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("apikey"), backend.apiKey());
        query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("2.0.0"));
        url.setQuery(query);
        // Connected before the socket opens, so no message is missed. Parsing without exceptions
        // turns malformed text into a discarded value, which is not an array and is passed over by
        // waitFor.
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket, [this](const QString& text) {
            m_received.push_back(Json::parse(text.toStdString(), nullptr, false));
        });
        // The waiter must exist before open() is called, or it could miss the signal.
        SignalWaiter connected(&m_socket, &QWebSocket::connected);
        m_socket.open(url);
        // A constructor cannot use ASSERT macros, which return from the function, so the result is
        // kept for the test to assert through isOpen().
        m_open = connected.waitFor();
    }

    bool isOpen() const { return m_open; }
    void send(const Json& message) { m_socket.sendTextMessage(QString::fromStdString(message.dump())); }
    void sendText(const QString& text) { m_socket.sendTextMessage(text); }

    // The next message (after those already taken) of `event` in array form; null when none comes.
    Json waitFor(const std::string& event)
    {
        // Created before the queue is scanned, so a message arriving during the wait is counted.
        // Messages from before this call are found in m_received instead.
        SignalWaiter more(&m_socket, &QWebSocket::textMessageReceived);
        for (;;) {
            while (m_taken < m_received.size()) {
                // A message is used up even when it does not match. Waiting for a later event
                // therefore drops the ones before it, and they cannot be asked for again.
                const Json& message = m_received[m_taken++];
                // The five places are join reference, message reference, topic, event and payload.
                // Callers may index 0 to 4 once they know the result is an array.
                if (message.is_array() && message.size() == 5 && message[3] == event)
                    return message;
            }
            // Asks for one signal more than already counted, then scans again. A message of
            // another event does not end the wait, and each round waits anew.
            if (!more.waitFor(more.size() + 1))
                return nullptr;
        }
    }

    // Joins `topic` for the changes of `table` in `company`; the join's reply.
    Json join(const std::string& topic, const std::string& table, const QString& company, const QString& token)
    {
        // Both references are "7", and the test expects them back in the reply. The event * covers
        // inserts, updates and deletes.
        send(Json::array(
            {"7",
             "7",
             topic,
             "phx_join",
             {{"config",
               {{"postgres_changes", Json::array({{{"event", "*"},
                                                   {"schema", "public"},
                                                   {"table", table},
                                                   {"filter", "company_id=eq." + company.toStdString()}}})}}},
              {"access_token", token.toStdString()}}}));
        return waitFor("phx_reply");
    }

private:
    QWebSocket m_socket;
    bool m_open = false;
    std::vector<Json> m_received;
    // Index of the first message not yet looked at; it never passes the size of m_received.
    size_t m_taken = 0;
};

} // namespace

// Current clients ask for protocol 2.0.0 and frame every message as an array; the socket answers them the same way,
// and still speaks objects to 1.0.0 clients.
TEST_F(TestProtocolCompatibility, RealtimeSpeaksProtocolTwoInArrays)
{
    ArraySocket socket;
    ASSERT_TRUE(socket.isOpen());
    const std::string topic = "realtime:company-" + m_owner.company.toStdString();
    // The join must be answered before the insert below, since the channel reports changes made
    // after it was set up.
    const Json reply = socket.join(topic, "applicators", m_owner.company, m_owner.token);
    ASSERT_TRUE(reply.is_array()) << "no reply in array form";
    EXPECT_EQ(reply[0], "7");
    EXPECT_EQ(reply[1], "7");
    EXPECT_EQ(reply[2], topic);
    EXPECT_EQ(reply[4].value("status", ""), "ok");

    // A heartbeat belongs to no joined channel, so its join reference is null. Its own reference
    // "8" tells this reply from the join's "7".
    socket.sendText(QStringLiteral(R"([null, "8", "phoenix", "heartbeat", {}])"));
    const Json heartbeat = socket.waitFor("phx_reply");
    ASSERT_TRUE(heartbeat.is_array());
    EXPECT_EQ(heartbeat[1], "8");
    EXPECT_EQ(heartbeat[4].value("status", ""), "ok");

    ASSERT_EQ(m_http
                  .sendJson("POST", QStringLiteral("/rest/v1/applicators"),
                            {{"company_id", m_owner.company.toStdString()}, {"name", "Jan"}})
                  .status,
              201);
    const Json change = socket.waitFor("postgres_changes");
    ASSERT_TRUE(change.is_array()) << "no change in array form";
    EXPECT_EQ(change[2], topic);
    EXPECT_EQ(change[4]["data"].value("type", ""), "INSERT");
    EXPECT_EQ(change[4]["data"]["record"].value("name", ""), "Jan");
}

// Changes are captured per statement; a statement writing several rows still sends one event per row, in the
// order written, with the row before an update or a delete.
TEST_F(TestProtocolCompatibility, EveryRowOfABulkStatementArrivesAsItsOwnEvent)
{
    ArraySocket socket;
    ASSERT_TRUE(socket.isOpen());
    const std::string topic = "realtime:bulk-" + m_owner.company.toStdString();
    ASSERT_EQ(socket.join(topic, "applicators", m_owner.company, m_owner.token)[4].value("status", ""), "ok");
    const std::string company = m_owner.company.toStdString();
    // Three rows in one request, and the loop below expects three separate events in this same
    // order.
    const Json rows = Json::array({{{"company_id", company}, {"name", "Pierwszy"}},
                                   {{"company_id", company}, {"name", "Drugi"}},
                                   {{"company_id", company}, {"name", "Trzeci"}}});
    ASSERT_EQ(m_http.sendJson("POST", QStringLiteral("/rest/v1/applicators"), rows).status, 201);
    for (const char* name : {"Pierwszy", "Drugi", "Trzeci"}) {
        const Json change = socket.waitFor("postgres_changes");
        ASSERT_TRUE(change.is_array()) << name;
        EXPECT_EQ(change[4]["data"].value("type", ""), "INSERT");
        EXPECT_EQ(change[4]["data"]["record"].value("name", ""), name);
    }

    // Names two of the three rows, so the update must give exactly the two events read below;
    // Trzeci stays unchanged.
    const QString filter = QStringLiteral("company_id=eq.%1&name=in.(Pierwszy,Drugi)").arg(m_owner.company);
    ASSERT_EQ(m_http.sendJson("PATCH", QStringLiteral("/rest/v1/applicators?") + filter, {{"notes", "serwis"}}).status,
              204);
    for (int i = 0; i < 2; ++i) {
        const Json change = socket.waitFor("postgres_changes");
        ASSERT_TRUE(change.is_array());
        const Json& data = change[4]["data"];
        EXPECT_EQ(data.value("type", ""), "UPDATE");
        EXPECT_EQ(data["record"].value("notes", ""), "serwis");
        EXPECT_EQ(data["old_record"].value("notes", ""), "");
        // The defaults differ on purpose: if id were missing on both sides, "" and "?" would still
        // not match.
        EXPECT_EQ(data["record"].value("id", ""), data["old_record"].value("id", "?"));
    }

    ASSERT_EQ(
        m_http.send("DELETE", QStringLiteral("/rest/v1/applicators?company_id=eq.%1").arg(m_owner.company)).status,
        204);
    // Names are collected in a set because the order of deleted rows is not checked. A name sent
    // twice would leave fewer than three entries and fail the comparison.
    QSet<std::string> deleted;
    for (int i = 0; i < 3; ++i) {
        const Json change = socket.waitFor("postgres_changes");
        ASSERT_TRUE(change.is_array());
        EXPECT_EQ(change[4]["data"].value("type", ""), "DELETE");
        deleted.insert(change[4]["data"]["old_record"].value("name", ""));
    }
    EXPECT_EQ(deleted, (QSet<std::string>{"Pierwszy", "Drugi", "Trzeci"}));
}
