/*
 * Exercises the fault controls of a local backend over HTTP: arming a fault through LocalBackend,
 * sending requests that should meet it, then checking what the client saw and what the database
 * holds. Each armed fault carries a count and a path, and matching requests use the count up, so
 * the order of requests inside a test matters. The backend is one shared instance, which is why
 * faults are reset after each test. The last test instead starts its own server process against
 * the same database to show that the control endpoints are absent there.
 */
#include "BlockingHttp.h"
#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

using tinctoria::test::BlockingHttp;
using tinctoria::test::LocalBackend;
using Json = nlohmann::ordered_json;

namespace {

class TestControlService : public ::testing::Test {
protected:
    // Runs once for the suite on the shared database, so the statement must tolerate a table that
    // already exists. The grants let requests made with the API key alone read and insert.
    static void SetUpTestSuite()
    {
        LocalBackend::instance().sql(QStringLiteral(R"SQL(
create table if not exists public.lb_control (id int primary key, note text);
grant select, insert on public.lb_control to anon;
)SQL"));
    }

    // A test that stops early can leave part of a fault's count armed; without this reset the next
    // test's requests would use it up.
    void TearDown() override { LocalBackend::instance().resetFaults(); }

    BlockingHttp m_http{LocalBackend::instance().baseUrl(), LocalBackend::instance().apiKey()};
};

TEST_F(TestControlService, FailAnswersTheNextMatchingRequestsWithoutTouchingTheDatabase)
{
    auto& backend = LocalBackend::instance();
    // The count of 2 is spent by the POST and the first GET below, so the second GET gets 200
    // again.
    backend.failNext(2, 503, QStringLiteral("PGRST000"), QStringLiteral("Serwer odmówił"),
                     QStringLiteral("/rest/v1/lb_control"));
    // Another path is not affected while the fault is armed.
    EXPECT_EQ(m_http.send("GET", QStringLiteral("/auth/v1/health")).status, 200);
    const auto first = m_http.sendJson("POST", QStringLiteral("/rest/v1/lb_control"), {{"id", 1}});
    EXPECT_EQ(first.status, 503);
    EXPECT_EQ(first.json()["code"], "PGRST000");
    EXPECT_EQ(first.json()["message"], "Serwer odmówił");
    EXPECT_EQ(m_http.send("GET", QStringLiteral("/rest/v1/lb_control?select=id")).status, 503);
    EXPECT_EQ(m_http.send("GET", QStringLiteral("/rest/v1/lb_control?select=id")).status, 200);
    // Asked over SQL, because a 503 alone would not show whether the row was inserted.
    EXPECT_EQ(backend.sql(QStringLiteral("select count(*) as n from public.lb_control where id = 1"))[0]["n"], 0);

    // A malformed control request is refused without disturbing the server.
    BlockingHttp control(backend.baseUrl(), QString());
    EXPECT_EQ(control.sendJson("POST", QStringLiteral("/__control/faults"), {{"count", "many"}}).status, 400);

    // The path given here is only the beginning of the requested one, so the fault matches by
    // prefix. Functions report the code under "error", not "code".
    backend.failNext(1, 400, QStringLiteral("invite_invalid_or_expired"), {}, QStringLiteral("/functions/v1/"));
    const auto function = m_http.sendJson("POST", QStringLiteral("/functions/v1/staff-account"), Json::object());
    EXPECT_EQ(function.status, 400);
    EXPECT_EQ(function.json()["error"], "invite_invalid_or_expired");
}

TEST_F(TestControlService, DropAfterCommitKeepsTheWriteButSendsNoAnswer)
{
    auto& backend = LocalBackend::instance();
    backend.dropNextAfterCommit(1, QStringLiteral("/rest/v1/lb_control"));
    // A raw connection: an HTTP client library may quietly send the request again on a fresh connection.
    const QUrl base(backend.baseUrl());
    QTcpSocket socket;
    socket.connectToHost(base.host(), static_cast<quint16>(base.port()));
    ASSERT_TRUE(socket.waitForConnected(10000));
    const QByteArray body = R"({"id":2,"note":"kept"})";
    socket.write("POST /rest/v1/lb_control HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + backend.apiKey().toUtf8()
                 + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\n\r\n" + body);
    QByteArray answer;
    // Ends when the peer closes or when ten seconds pass without data; the read after the loop
    // collects bytes that arrived together with the close.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
        answer += socket.readAll();
    answer += socket.readAll();
    EXPECT_EQ(answer, QByteArray());
    // Tells a dropped connection from a mere timeout, which would also leave the answer empty.
    EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(backend.sql(QStringLiteral("select note from public.lb_control where id = 2")),
              Json::array({{{"note", "kept"}}}));
}

TEST_F(TestControlService, StallKeepsTheAnswerPastTheClientsLimit)
{
    LocalBackend::instance().stallNext(1, 60000, QStringLiteral("/rest/v1/lb_control"));
    BlockingHttp impatient(LocalBackend::instance().baseUrl(), LocalBackend::instance().apiKey());
    impatient.setTimeoutMs(300);
    const auto stalled = impatient.send("GET", QStringLiteral("/rest/v1/lb_control?select=id"));
    // Status 0 means that no HTTP status arrived within the 300 ms, far less than the 60000 ms
    // stall.
    EXPECT_EQ(stalled.status, 0);
    EXPECT_NE(stalled.error, QNetworkReply::NoError);
    EXPECT_EQ(m_http.send("GET", QStringLiteral("/rest/v1/lb_control?select=id")).status, 200);
}

TEST_F(TestControlService, WithoutTheFlagThereIsNoControlEndpoint)
{
    auto& backend = LocalBackend::instance();
    QTemporaryDir data;
    // Declared after the directory, so the process is destroyed before its data directory is
    // removed.
    QProcess server;
    const quint16 port = LocalBackend::startServer(
        server, {QStringLiteral("--database"), backend.databaseName(), QStringLiteral("--data-dir"), data.path()});
    BlockingHttp plain(QStringLiteral("http://127.0.0.1:%1").arg(port), backend.apiKey());
    EXPECT_EQ(plain.send("GET", QStringLiteral("/auth/v1/health")).status, 200);
    const auto query = plain.sendJson("POST", QStringLiteral("/__control/sql"), {{"sql", "select 1 as one"}});
    EXPECT_EQ(query.status, 404);
    // The column alias would appear in the body if the statement had run.
    EXPECT_FALSE(query.body.contains("one"));
    EXPECT_EQ(plain.sendJson("POST", QStringLiteral("/__control/faults"), {{"count", 5}, {"status", 500}}).status, 404);
    EXPECT_EQ(plain.send("GET", QStringLiteral("/auth/v1/health")).status, 200);
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(15000));
}

} // namespace
