/*
 * Checks how the server behaves when many requests arrive together: data kept apart, short
 * requests not stuck behind long ones, slow statements cut off and greedy callers limited.
 * `ParallelClients` starts requests without waiting and keeps the replies; `waitForAll` then runs
 * an event loop until they are finished. Handlers that compare finishing order must be connected
 * before that wait, because afterwards every reply is finished and the order is lost. Tests that
 * need other limits start a server of their own on the shared database and stop it at the end.
 */
#include "BlockingHttp.h"
#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <memory>

using tinctoria::test::BlockingHttp;
using tinctoria::test::LocalBackend;
using Json = nlohmann::ordered_json;

namespace {

// A signed-in owner of a fresh company.
struct Owner {
    QString company;
    // Stays empty when the sign-in answer has no access token.
    QString token;
};

// Account, company and membership are made first and the sign-in comes last. Nothing is asserted
// here, so a failed sign-in shows up as an empty token.
Owner newOwner(const QString& tag)
{
    auto& backend = LocalBackend::instance();
    const QString email = tinctoria::test::uniqueEmail(tag);
    const QString password = QStringLiteral("haslo-") + tag;
    const QString userId = backend.createUser(email, password);
    const QString company = QUuid::createUuid().toString(QUuid::WithoutBraces);
    backend.sql(
        QStringLiteral("insert into public.companies (id, name, owner_user_id) values ($1::uuid, $2, $3::uuid)"),
        {company.toStdString(), tag.toStdString(), userId.toStdString()});
    backend.sql(QStringLiteral("insert into public.company_members (company_id, user_id, role) "
                               "values ($1::uuid, $2::uuid, 'owner') on conflict do nothing"),
                {company.toStdString(), userId.toStdString()});
    BlockingHttp http(backend.baseUrl(), backend.apiKey());
    const Json session = tinctoria::test::passwordSignIn(http, email, password).json();
    return {company, QString::fromStdString(session.value("access_token", std::string()))};
}

// Requests sent at once from several clients (each its own connections), answered in whatever order the server
// finishes them.
class ParallelClients {
public:
    // One manager sends only a few requests to the same host at a time and queues the rest on the
    // client's side. Separate managers make sure that the waiting under test happens in the
    // server.
    explicit ParallelClients(int clients)
    {
        for (int i = 0; i < clients; ++i)
            m_managers.push_back(std::make_unique<QNetworkAccessManager>());
    }

    // Starts a request on client `client`; its reply is kept until the end.
    QNetworkReply* start(int client, const QByteArray& method, const QString& path, const QString& token,
                         const QByteArray& body = {}, const QByteArray& prefer = {})
    {
        auto& backend = LocalBackend::instance();
        QNetworkRequest request(QUrl(backend.baseUrl() + path));
        request.setRawHeader("apikey", backend.apiKey().toUtf8());
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // The header is left out altogether when no preference is given, rather than being sent
        // empty.
        if (!prefer.isEmpty())
            request.setRawHeader("Prefer", prefer);
        // Client numbers past the end wrap round: with 8 managers, client 9 uses manager 1. There
        // must be at least one manager, or this divides by zero.
        QNetworkReply* reply = m_managers[size_t(client) % m_managers.size()]->sendCustomRequest(request, method, body);
        m_replies.append(reply);
        return reply;
    }

    // Waits until every reply started so far has finished (or a minute has passed).
    bool waitForAll()
    {
        // The loop lives only as long as this call. It is also the context object of the
        // connections below, so they are gone with it and no later signal can reach a destroyed
        // loop.
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(60000);
        for (QNetworkReply* reply : m_replies)
            QObject::connect(reply, &QNetworkReply::finished, &loop, [this, &loop] {
                // Each finished reply asks whether it was the last one, so the order of finishing
                // doesn't matter.
                if (allFinished())
                    loop.quit();
            });
        // If everything has finished already, no further signal will come and the loop would sit
        // out the whole minute.
        if (!allFinished())
            loop.exec();
        // Asked again because the loop also ends on the time limit; false then means that some
        // reply is still open.
        return allFinished();
    }

private:
    // With no replies started this is true, so waiting for nothing returns at once.
    bool allFinished() const
    {
        for (QNetworkReply* reply : m_replies) {
            if (!reply->isFinished())
                return false;
        }
        return true;
    }

    std::vector<std::unique_ptr<QNetworkAccessManager>> m_managers;
    // Plain pointers, since the replies are children of their managers and are deleted with them.
    QList<QNetworkReply*> m_replies;
};

// A request that got no HTTP answer has no such attribute and reads as 0, which fails a comparison
// with 200.
int statusOf(QNetworkReply* reply) { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

} // namespace

// Owners of two companies write and read at the same moment over many connections: each write lands exactly once
// and every read sees only the reader's own company.
TEST(TestConcurrentRequests, TwoCompaniesReadingAndWritingAtOnceKeepTheirRowsApart)
{
    const Owner owners[] = {newOwner(QStringLiteral("Rownolegla A")), newOwner(QStringLiteral("Rownolegla B"))};
    ASSERT_FALSE(owners[0].token.isEmpty());
    ASSERT_FALSE(owners[1].token.isEmpty());
    // Two companies with four clients of twenty writes each make 160 writes, and the same number
    // of reads.
    constexpr int clientsPerCompany = 4;
    constexpr int writesPerClient = 20;

    ParallelClients clients(2 * clientsPerCompany);
    // Each read remembers which company sent it, since the checks run long after the loop.
    QList<QPair<int, QNetworkReply*>> reads;
    for (int i = 0; i < writesPerClient; ++i) {
        for (int company = 0; company < 2; ++company) {
            for (int c = 0; c < clientsPerCompany; ++c) {
                // Company 1 with c = 2 gets client 1 * 4 + 2 = 6, so the two companies never share
                // a manager.
                const int client = company * clientsPerCompany + c;
                // The name holds company, client and round, such as K-1-2-7, so no two writes
                // carry the same one.
                const Json row = {{"company_id", owners[company].company.toStdString()},
                                  {"name", QStringLiteral("K-%1-%2-%3").arg(company).arg(c).arg(i).toStdString()}};
                clients.start(client, "POST", QStringLiteral("/rest/v1/customers"), owners[company].token,
                              QByteArray::fromStdString(row.dump()));
                // Sent without waiting for the write before it, so the number of rows it sees is
                // open. Only whose rows they are can be checked.
                reads.append(
                    {company, clients.start(client, "GET", QStringLiteral("/rest/v1/customers?select=company_id,name"),
                                            owners[company].token)});
            }
        }
    }
    ASSERT_TRUE(clients.waitForAll());

    for (const auto& [company, reply] : reads) {
        const QByteArray body = reply->readAll();
        ASSERT_EQ(statusOf(reply), 200) << body.toStdString();
        const Json rows = Json::parse(body.toStdString());
        for (const Json& row : rows)
            ASSERT_EQ(row.value("company_id", ""), owners[company].company.toStdString());
    }
    auto& backend = LocalBackend::instance();
    for (int company = 0; company < 2; ++company) {
        // Counted by the database itself, so the result doesn't depend on the read path that was
        // just tested.
        const Json rows = backend.sql(QStringLiteral("select name from public.customers where company_id = $1::uuid"),
                                      {owners[company].company.toStdString()});
        // Both counts have to be 80. With one write lost and another stored twice, there would
        // still be 80 rows but only 79 names.
        QSet<QString> names;
        for (const Json& row : rows)
            names.insert(QString::fromStdString(row.at("name").get<std::string>()));
        EXPECT_EQ(rows.size(), size_t(clientsPerCompany * writesPerClient));
        EXPECT_EQ(names.size(), clientsPerCompany * writesPerClient);
    }
}

// One large read no longer holds up everybody else: a small read sent after it is answered first.
TEST(TestConcurrentRequests, ASmallReadAnswersWhileALargeReadRuns)
{
    const Owner owner = newOwner(QStringLiteral("Duza lakiernia"));
    auto& backend = LocalBackend::instance();
    // Ten thousand orders with distinct numbers, received a minute apart, to make the later read
    // slow enough to overtake.
    backend.sql(QStringLiteral("insert into public.orders (company_id, order_number, received_at) "
                               "select $1::uuid, 'ZL/' || g, now() - g * interval '1 minute' "
                               "from generate_series(1, 10000) g"),
                {owner.company.toStdString()});
    // Five items for each order add 50,000 rows.
    backend.sql(QStringLiteral("insert into public.order_items (company_id, order_id, name, quantity, area_m2) "
                               "select o.company_id, o.id, 'Element ' || k, k, 0.5 * k "
                               "from public.orders o cross join generate_series(1, 5) k where o.company_id = $1::uuid"),
                {owner.company.toStdString()});

    // A client each, so the small read can't be queued behind the large one before it even leaves.
    ParallelClients clients(2);
    const Json request = {{"target_company_id", owner.company.toStdString()}, {"resource", "orders"}};
    QNetworkReply* large = clients.start(0, "POST", QStringLiteral("/rest/v1/rpc/read_company_records"), owner.token,
                                         QByteArray::fromStdString(request.dump()));
    QNetworkReply* small = clients.start(1, "GET", QStringLiteral("/rest/v1/companies?select=id,name"), owner.token);
    bool largeDoneFirst = false;
    // The question has to be put at the moment the small read finishes; after the wait below the
    // large one is finished in any case.
    QObject::connect(small, &QNetworkReply::finished, small, [&] { largeDoneFirst = large->isFinished(); });
    ASSERT_TRUE(clients.waitForAll());

    EXPECT_EQ(statusOf(small), 200);
    ASSERT_EQ(statusOf(large), 200);
    // The large read must also be complete. An early refusal or a cut-off answer would make the
    // comparison of the two meaningless.
    EXPECT_EQ(Json::parse(large->readAll().toStdString()).size(), 10000u);
    EXPECT_FALSE(largeDoneFirst);
}

// A bulk write leaves its table analysed, so reads right after it are planned for the rows it now holds.
TEST(TestConcurrentRequests, ABulkInsertLeavesItsTableAnalysed)
{
    const Owner owner = newOwner(QStringLiteral("Import"));
    BlockingHttp http(LocalBackend::instance().baseUrl(), LocalBackend::instance().apiKey());
    http.setBearer(owner.token);
    // All 1500 rows go out as one array in one request, which is what makes it a bulk write.
    Json rows = Json::array();
    for (int i = 0; i < 1500; ++i)
        rows.push_back({{"company_id", owner.company.toStdString()}, {"name", "Import " + std::to_string(i)}});
    ASSERT_EQ(http.sendJson("POST", QStringLiteral("/rest/v1/customers"), rows).status, 201);
    // `reltuples` is the planner's estimate. A plain insert doesn't change it, whereas an analyse
    // does.
    const Json tuples = LocalBackend::instance().sql(
        QStringLiteral("select reltuples::bigint as n from pg_class where oid = 'public.customers'::regclass"));
    // A lower bound, because the table is shared and may hold customers of other tests.
    EXPECT_GE(tuples.at(0).at("n").get<qint64>(), 1500);
}

// A statement past the server's time-out is cancelled and answered as a refusal instead of holding a connection.
TEST(TestConcurrentRequests, AStatementPastTheTimeOutIsCancelled)
{
    auto& backend = LocalBackend::instance();
    // Sleeps three seconds against a limit of 300 ms, so the cancellation can't be confused with a
    // normal finish.
    backend.sql(QStringLiteral("create or replace function public.lb_slow_probe() returns integer language sql "
                               "as 'select 1 from pg_sleep(3)'"));
    // Granted to `anon` because the request below sends no bearer token.
    backend.sql(QStringLiteral("grant execute on function public.lb_slow_probe() to anon"));
    QTemporaryDir data;
    QProcess server;
    // A server of its own, so that the short limit doesn't cut off statements of other tests.
    const quint16 port = LocalBackend::startServer(
        server, {QStringLiteral("--database"), backend.databaseName(), QStringLiteral("--data-dir"), data.path(),
                 QStringLiteral("--statement-timeout-ms"), QStringLiteral("300")});
    // A port of 0 means there is no server to talk to, so the test stops here.
    ASSERT_NE(port, 0);
    BlockingHttp http(QStringLiteral("http://127.0.0.1:%1").arg(port), backend.apiKey());
    const auto answer = http.sendJson("POST", QStringLiteral("/rest/v1/rpc/lb_slow_probe"), Json::object());
    // 57014 is PostgreSQL's code for a cancelled query, passed through to the caller.
    EXPECT_EQ(answer.json().value("code", ""), "57014") << answer.body.toStdString();
    // Asking for more than one request may take is the caller's to change: a refusal that says so, not a failure.
    EXPECT_EQ(answer.status, 408);
    EXPECT_NE(answer.json().value("hint", "").find("Ask for less"), std::string::npos) << answer.body.toStdString();
    // The same server goes on answering.
    EXPECT_EQ(http.send("GET", QStringLiteral("/auth/v1/health")).status, 200);
    server.terminate();
    server.waitForFinished(10000);
}

namespace {

// A function that holds its connection for a while, callable by signed-in users.
void createSleepyFunction(const char* seconds)
{
    // The tests below share this one function, so the latest call sets its duration. The seconds
    // are put into the SQL as text and must be a plain number.
    auto& backend = LocalBackend::instance();
    backend.sql(QStringLiteral("create or replace function public.lb_sleepy() returns integer language sql volatile "
                               "as 'select 1 from pg_sleep(%1)'")
                    .arg(QLatin1String(seconds)));
    backend.sql(QStringLiteral("grant execute on function public.lb_sleepy() to authenticated"));
}

// How many statements of the test's database sleep in pg_sleep now.
int sleepingStatements()
{
    // `pg_stat_activity` covers the whole database server, so the filter on the current database
    // leaves out sleepers from elsewhere.
    auto& backend = LocalBackend::instance();
    const Json rows = backend.sql(QStringLiteral("select count(*)::int as n from pg_stat_activity "
                                                 "where datname = current_database() and wait_event = 'PgSleep'"));
    return rows.at(0).at("n").get<int>();
}

} // namespace

// One member's slow requests take at most half of the server's connections: another member's read and a health
// check are answered while they run, not after them.
TEST(TestConcurrentRequests, OneMembersSlowRequestsLeaveRoomForEverybodyElse)
{
    createSleepyFunction("3");
    const Owner heavy = newOwner(QStringLiteral("Ciezka lakiernia"));
    const Owner other = newOwner(QStringLiteral("Inna lakiernia"));
    // Clients 0 to 7 send the slow calls, 8 the other member's read and 9 the health check, so
    // none of them waits for another inside a manager.
    ParallelClients clients(10);
    QList<QNetworkReply*> slow;
    for (int i = 0; i < 8; ++i)
        slow.append(clients.start(i, "POST", QStringLiteral("/rest/v1/rpc/lb_sleepy"), heavy.token, "{}"));
    // The slow ones are under way before the others are sent.
    for (int poll = 0; poll < 100 && sleepingStatements() < 4; ++poll)
        QThread::msleep(20);

    // Gives the state at the moment of the call, so it is run inside the finished handlers below.
    const auto anySlowDone = [&slow] {
        return std::any_of(slow.cbegin(), slow.cend(), [](QNetworkReply* reply) { return reply->isFinished(); });
    };
    QNetworkReply* read = clients.start(8, "GET", QStringLiteral("/rest/v1/companies?select=id"), other.token);
    // `start` sends a bearer header with each request; with no member involved, the API key takes
    // the token's place.
    QNetworkReply* health =
        clients.start(9, "GET", QStringLiteral("/auth/v1/health"), LocalBackend::instance().apiKey());
    // Both begin as true, so a handler that never ran would fail the test instead of passing it
    // unnoticed.
    bool slowDoneBeforeRead = true;
    bool slowDoneBeforeHealth = true;
    QObject::connect(read, &QNetworkReply::finished, read, [&] { slowDoneBeforeRead = anySlowDone(); });
    QObject::connect(health, &QNetworkReply::finished, health, [&] { slowDoneBeforeHealth = anySlowDone(); });
    ASSERT_TRUE(clients.waitForAll());

    EXPECT_EQ(statusOf(read), 200);
    EXPECT_EQ(statusOf(health), 200);
    // The heavy member's calls are delayed but not refused: all eight still have to succeed.
    for (QNetworkReply* reply : slow)
        EXPECT_EQ(statusOf(reply), 200) << reply->readAll().toStdString();
    EXPECT_FALSE(slowDoneBeforeRead);
    EXPECT_FALSE(slowDoneBeforeHealth);
}

// Past its share and the requests a caller may have waiting, the next one is refused at once with a 429 that says
// why, instead of piling up behind the others (a server of two connections, one caller's share being one).
TEST(TestConcurrentRequests, ACallerPastItsWaitingRequestsIsRefused)
{
    // One second is long enough for the five requests to overlap, and the queued ones still finish
    // well within the limit below.
    createSleepyFunction("1");
    const Owner heavy = newOwner(QStringLiteral("Kolejka"));
    QTemporaryDir data;
    QProcess server;
    // Two connections and two waiting places make the limits small enough to overrun with five
    // requests.
    const quint16 port = LocalBackend::startServer(
        server, {QStringLiteral("--database"), LocalBackend::instance().databaseName(), QStringLiteral("--data-dir"),
                 data.path(), QStringLiteral("--connections"), QStringLiteral("2"),
                 QStringLiteral("--waiting-per-caller"), QStringLiteral("2")});
    ASSERT_NE(port, 0);

    // Sent by hand because `ParallelClients` builds its addresses from the shared backend, not
    // from this server's port.
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    QList<QNetworkReply*> replies;
    for (int i = 0; i < 5; ++i) {
        managers.push_back(std::make_unique<QNetworkAccessManager>());
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/rest/v1/rpc/lb_sleepy").arg(port)));
        request.setRawHeader("apikey", LocalBackend::instance().apiKey().toUtf8());
        request.setRawHeader("Authorization", "Bearer " + heavy.token.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        replies.append(managers.back()->post(request, QByteArrayLiteral("{}")));
    }
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (QNetworkReply* reply : replies) {
        // Looks at all the replies each time, because refusals come back early while the accepted
        // calls are still running.
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
            if (std::all_of(replies.cbegin(), replies.cend(), [](QNetworkReply* r) { return r->isFinished(); }))
                loop.quit();
        });
    }
    limit.start(60000);
    // If the time limit ends the loop, an unfinished reply has status 0 and fails the check for
    // 200 below.
    loop.exec();

    // Which of the five arrive first is open, so the refused ones are counted and not named.
    int answered = 0;
    int refused = 0;
    for (QNetworkReply* reply : replies) {
        const int status = statusOf(reply);
        // With exceptions switched off, a body that isn't JSON gives a discarded value here
        // instead of throwing.
        const Json body = Json::parse(reply->readAll().toStdString(), nullptr, false);
        if (status == 429) {
            ++refused;
            EXPECT_EQ(body.value("code", ""), "over_request_rate_limit");
            // The message must name the configured number, here the 2 given at the start.
            EXPECT_NE(body.value("message", "").find("at most 2 wait their turn"), std::string::npos) << body.dump();
        } else {
            EXPECT_EQ(status, 200) << body.dump();
            ++answered;
        }
    }
    // One runs, two wait, two are refused.
    EXPECT_EQ(answered, 3);
    // Together with the three answered this accounts for all five requests: 1 + 2 + 2.
    EXPECT_EQ(refused, 2);
    server.terminate();
    server.waitForFinished(10000);
}
