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
#include <QTimer>
#include <QUuid>

#include <memory>

using tinctoria::test::BlockingHttp;
using tinctoria::test::LocalBackend;
using Json = nlohmann::ordered_json;

namespace {

// A signed-in owner of a fresh company.
struct Owner {
    QString company;
    QString token;
};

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
        if (!prefer.isEmpty())
            request.setRawHeader("Prefer", prefer);
        QNetworkReply* reply = m_managers[size_t(client) % m_managers.size()]->sendCustomRequest(request, method, body);
        m_replies.append(reply);
        return reply;
    }

    // Waits until every reply started so far has finished (or a minute has passed).
    bool waitForAll()
    {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(60000);
        for (QNetworkReply* reply : m_replies)
            QObject::connect(reply, &QNetworkReply::finished, &loop, [this, &loop] {
                if (allFinished())
                    loop.quit();
            });
        if (!allFinished())
            loop.exec();
        return allFinished();
    }

private:
    bool allFinished() const
    {
        for (QNetworkReply* reply : m_replies) {
            if (!reply->isFinished())
                return false;
        }
        return true;
    }

    std::vector<std::unique_ptr<QNetworkAccessManager>> m_managers;
    QList<QNetworkReply*> m_replies;
};

int statusOf(QNetworkReply* reply) { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

} // namespace

// Owners of two companies write and read at the same moment over many connections: each write lands exactly once
// and every read sees only the reader's own company.
TEST(TestConcurrentRequests, TwoCompaniesReadingAndWritingAtOnceKeepTheirRowsApart)
{
    const Owner owners[] = {newOwner(QStringLiteral("Rownolegla A")), newOwner(QStringLiteral("Rownolegla B"))};
    ASSERT_FALSE(owners[0].token.isEmpty());
    ASSERT_FALSE(owners[1].token.isEmpty());
    constexpr int clientsPerCompany = 4;
    constexpr int writesPerClient = 20;

    ParallelClients clients(2 * clientsPerCompany);
    QList<QPair<int, QNetworkReply*>> reads;
    for (int i = 0; i < writesPerClient; ++i) {
        for (int company = 0; company < 2; ++company) {
            for (int c = 0; c < clientsPerCompany; ++c) {
                const int client = company * clientsPerCompany + c;
                const Json row = {{"company_id", owners[company].company.toStdString()},
                                  {"name", QStringLiteral("K-%1-%2-%3").arg(company).arg(c).arg(i).toStdString()}};
                clients.start(client, "POST", QStringLiteral("/rest/v1/customers"), owners[company].token,
                              QByteArray::fromStdString(row.dump()));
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
        const Json rows = backend.sql(QStringLiteral("select name from public.customers where company_id = $1::uuid"),
                                      {owners[company].company.toStdString()});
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
    backend.sql(QStringLiteral("insert into public.orders (company_id, order_number, received_at) "
                               "select $1::uuid, 'ZL/' || g, now() - g * interval '1 minute' "
                               "from generate_series(1, 10000) g"),
                {owner.company.toStdString()});
    backend.sql(QStringLiteral("insert into public.order_items (company_id, order_id, name, quantity, area_m2) "
                               "select o.company_id, o.id, 'Element ' || k, k, 0.5 * k "
                               "from public.orders o cross join generate_series(1, 5) k where o.company_id = $1::uuid"),
                {owner.company.toStdString()});

    ParallelClients clients(2);
    const Json request = {{"target_company_id", owner.company.toStdString()}, {"resource", "orders"}};
    QNetworkReply* large = clients.start(0, "POST", QStringLiteral("/rest/v1/rpc/read_company_records"), owner.token,
                                         QByteArray::fromStdString(request.dump()));
    QNetworkReply* small = clients.start(1, "GET", QStringLiteral("/rest/v1/companies?select=id,name"), owner.token);
    bool largeDoneFirst = false;
    QObject::connect(small, &QNetworkReply::finished, small, [&] { largeDoneFirst = large->isFinished(); });
    ASSERT_TRUE(clients.waitForAll());

    EXPECT_EQ(statusOf(small), 200);
    ASSERT_EQ(statusOf(large), 200);
    EXPECT_EQ(Json::parse(large->readAll().toStdString()).size(), 10000u);
    EXPECT_FALSE(largeDoneFirst);
}

// A bulk write leaves its table analysed, so reads right after it are planned for the rows it now holds.
TEST(TestConcurrentRequests, ABulkInsertLeavesItsTableAnalysed)
{
    const Owner owner = newOwner(QStringLiteral("Import"));
    BlockingHttp http(LocalBackend::instance().baseUrl(), LocalBackend::instance().apiKey());
    http.setBearer(owner.token);
    Json rows = Json::array();
    for (int i = 0; i < 1500; ++i)
        rows.push_back({{"company_id", owner.company.toStdString()}, {"name", "Import " + std::to_string(i)}});
    ASSERT_EQ(http.sendJson("POST", QStringLiteral("/rest/v1/customers"), rows).status, 201);
    const Json tuples = LocalBackend::instance().sql(
        QStringLiteral("select reltuples::bigint as n from pg_class where oid = 'public.customers'::regclass"));
    EXPECT_GE(tuples.at(0).at("n").get<qint64>(), 1500);
}

// A statement past the server's time-out is cancelled and answered as a failure instead of holding a connection.
TEST(TestConcurrentRequests, AStatementPastTheTimeOutIsCancelled)
{
    auto& backend = LocalBackend::instance();
    backend.sql(QStringLiteral("create or replace function public.lb_slow_probe() returns integer language sql "
                               "as 'select 1 from pg_sleep(3)'"));
    backend.sql(QStringLiteral("grant execute on function public.lb_slow_probe() to anon"));
    QTemporaryDir data;
    QProcess server;
    const quint16 port = LocalBackend::startServer(
        server, {QStringLiteral("--database"), backend.databaseName(), QStringLiteral("--data-dir"), data.path(),
                 QStringLiteral("--statement-timeout-ms"), QStringLiteral("300")});
    ASSERT_NE(port, 0);
    BlockingHttp http(QStringLiteral("http://127.0.0.1:%1").arg(port), backend.apiKey());
    const auto answer = http.sendJson("POST", QStringLiteral("/rest/v1/rpc/lb_slow_probe"), Json::object());
    EXPECT_EQ(answer.json().value("code", ""), "57014") << answer.body.toStdString();
    EXPECT_GE(answer.status, 500);
    // The same server goes on answering.
    EXPECT_EQ(http.send("GET", QStringLiteral("/auth/v1/health")).status, 200);
    server.terminate();
    server.waitForFinished(10000);
}
