#include "BlockingHttp.h"
#include "RawHttp.h"
#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>

using tinctoria::test::BlockingHttp;
using tinctoria::test::HttpResult;
using tinctoria::test::LocalBackend;
using tinctoria::test::RawRequest;
using Json = nlohmann::ordered_json;

namespace {

// A request sent from `from` (a loopback address: each one is another client to the server).
HttpResult sendFrom(quint16 port, const char* from, const QByteArray& target, const Json& body)
{
    RawRequest request;
    request.method = "POST";
    request.target = target;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QByteArray::fromStdString(body.dump());
    request.from = QHostAddress(QString::fromLatin1(from));
    return tinctoria::test::sendRaw(port, LocalBackend::instance().apiKey(), request);
}

quint16 sharedPort() { return tinctoria::test::portOf(LocalBackend::instance().baseUrl()); }

HttpResult signInFrom(const char* from, const QString& email, const QString& password)
{
    return sendFrom(sharedPort(), from, "/auth/v1/token?grant_type=password",
                    {{"email", email.toStdString()}, {"password", password.toStdString()}});
}

HttpResult refresh(BlockingHttp& http, const Json& token)
{
    return http.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"), {{"refresh_token", token}});
}

// A second server on the test's database: its throttles start empty and other tests never see what it counts.
class PrivateServer {
public:
    PrivateServer()
    {
        m_port =
            LocalBackend::startServer(m_process, {QStringLiteral("--database"), LocalBackend::instance().databaseName(),
                                                  QStringLiteral("--data-dir"), m_data.path()});
    }
    ~PrivateServer()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    quint16 port() const { return m_port; }

private:
    QTemporaryDir m_data;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace

// A refresh token that comes back after it was spent means two holders of one session: the whole session's refresh
// tokens stop working, also the newer one, while the user's other sessions go on.
TEST(TestSessionGuard, ReusingASpentRefreshTokenRevokesTheWholeSession)
{
    auto& backend = LocalBackend::instance();
    BlockingHttp http(backend.baseUrl(), backend.apiKey());
    const QString email = tinctoria::test::uniqueEmail(QStringLiteral("reuse"));
    backend.createUser(email, QStringLiteral("haslo-reuse"));
    const Json stolen = tinctoria::test::passwordSignIn(http, email, QStringLiteral("haslo-reuse")).json();
    const Json otherDevice = tinctoria::test::passwordSignIn(http, email, QStringLiteral("haslo-reuse")).json();

    const auto rotated = refresh(http, stolen["refresh_token"]);
    ASSERT_EQ(rotated.status, 200) << rotated.body.toStdString();
    const auto reused = refresh(http, stolen["refresh_token"]);
    EXPECT_EQ(reused.status, 400);
    EXPECT_EQ(reused.json().value("error_code", ""), "refresh_token_already_used");

    const auto newer = refresh(http, rotated.json()["refresh_token"]);
    EXPECT_EQ(newer.status, 400) << newer.body.toStdString();
    EXPECT_EQ(refresh(http, otherDevice["refresh_token"]).status, 200);
}

// Two devices of one account, A and B; the row ends A's session in one of the ways a session ends.
struct SessionEndRow {
    const char* name;
    // Ends A's session; gives the access tokens of A that must stop working.
    std::function<QStringList(BlockingHttp& http, const Json& a, const Json& b, const QString& password)> end;
};
void PrintTo(const SessionEndRow& row, std::ostream* os) { *os << row.name; }

class TestSessionEnd : public ::testing::TestWithParam<SessionEndRow> {};

// An access token is refused everywhere once its session has ended, long before it expires.
TEST_P(TestSessionEnd, TheEndedSessionsAccessTokensAreRefusedEverywhere)
{
    const SessionEndRow& row = GetParam();
    auto& backend = LocalBackend::instance();
    BlockingHttp http(backend.baseUrl(), backend.apiKey());
    const QString email = tinctoria::test::uniqueEmail(QStringLiteral("koniec"));
    const QString password = QStringLiteral("haslo-koniec");
    backend.createUser(email, password);
    const Json a = tinctoria::test::passwordSignIn(http, email, password).json();
    const Json b = tinctoria::test::passwordSignIn(http, email, password).json();
    const auto token = [](const Json& session) { return QString::fromStdString(session.value("access_token", "")); };
    const auto read = [&](const QString& accessToken) {
        BlockingHttp as(backend.baseUrl(), backend.apiKey());
        as.setBearer(accessToken);
        return as;
    };
    ASSERT_EQ(read(token(a)).send("GET", QStringLiteral("/rest/v1/companies?select=id")).status, 200);

    const QStringList ended = row.end(http, a, b, password);
    ASSERT_FALSE(ended.isEmpty());
    for (const QString& accessToken : ended) {
        BlockingHttp as = read(accessToken);
        const HttpResult rest = as.send("GET", QStringLiteral("/rest/v1/companies?select=id"));
        EXPECT_EQ(rest.status, 401) << rest.body.toStdString();
        EXPECT_EQ(rest.json().value("code", ""), "PGRST301");
        EXPECT_EQ(as.sendJson("POST", QStringLiteral("/rest/v1/rpc/request_account_deletion"), Json::object()).status,
                  401);
        EXPECT_EQ(as.send("GET", QStringLiteral("/storage/v1/object/support-attachments/x/1.png")).status, 400);
        EXPECT_EQ(as.sendJson("POST", QStringLiteral("/functions/v1/lookup-company"), {{"nip", "5260250274"}}).status,
                  401);
        EXPECT_EQ(as.send("GET", QStringLiteral("/auth/v1/user")).status, 403);
    }
    EXPECT_EQ(refresh(http, a["refresh_token"]).status, 400);
    // B's session lives on.
    EXPECT_EQ(read(token(b)).send("GET", QStringLiteral("/rest/v1/companies?select=id")).status, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TestSessionEnd,
    ::testing::Values(
        SessionEndRow{"SignOut",
                      [](BlockingHttp& http, const Json& a, const Json&, const QString&) {
                          const QString accessToken = QString::fromStdString(a.value("access_token", ""));
                          http.setBearer(accessToken);
                          EXPECT_EQ(http.send("POST", QStringLiteral("/auth/v1/logout?scope=local")).status, 204);
                          http.setBearer({});
                          return QStringList{accessToken};
                      }},
        SessionEndRow{"ReusedRefreshToken",
                      [](BlockingHttp& http, const Json& a, const Json&, const QString&) {
                          const HttpResult rotated = refresh(http, a["refresh_token"]);
                          EXPECT_EQ(rotated.status, 200);
                          EXPECT_EQ(refresh(http, a["refresh_token"]).status, 400);
                          return QStringList{QString::fromStdString(a.value("access_token", "")),
                                             QString::fromStdString(rotated.json().value("access_token", ""))};
                      }},
        SessionEndRow{"PasswordChangedOnTheOtherDevice",
                      [](BlockingHttp& http, const Json& a, const Json& b, const QString& password) {
                          http.setBearer(QString::fromStdString(b.value("access_token", "")));
                          EXPECT_EQ(http.sendJson("PUT", QStringLiteral("/auth/v1/user"),
                                                  {{"password", "nowe-" + password.toStdString()}})
                                        .status,
                                    200);
                          http.setBearer({});
                          return QStringList{QString::fromStdString(a.value("access_token", ""))};
                      }}),
    [](const ::testing::TestParamInfo<SessionEndRow>& info) { return std::string(info.param.name); });

// Wrong passwords slow down the client that sends them on that account, not the account: the owner still signs in
// from elsewhere, and the client signs in to other accounts.
TEST(TestSessionGuard, TheRightPasswordWorksWhileAnotherClientIsThrottled)
{
    auto& backend = LocalBackend::instance();
    const QString email = tinctoria::test::uniqueEmail(QStringLiteral("worker"));
    const QString password = QStringLiteral("Kestrelyn!HJKM234567:246810");
    backend.createUser(email, password);
    const QString neighbour = tinctoria::test::uniqueEmail(QStringLiteral("sasiad"));
    backend.createUser(neighbour, QStringLiteral("haslo-sasiada"));

    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto wrong = signInFrom("127.0.0.2", email, QStringLiteral("Kestrelyn!HJKM234567:00000%1").arg(attempt));
        ASSERT_EQ(wrong.status, 400) << wrong.body.toStdString();
        EXPECT_EQ(wrong.json().value("error_code", ""), "invalid_credentials");
    }
    const auto throttled = signInFrom("127.0.0.2", email, password);
    EXPECT_EQ(throttled.status, 429);
    EXPECT_EQ(throttled.json().value("error_code", ""), "over_request_rate_limit");
    EXPECT_GE(throttled.header("retry-after").toInt(), 1);

    EXPECT_EQ(signInFrom("127.0.0.1", email, password).status, 200);
    EXPECT_EQ(signInFrom("127.0.0.2", neighbour, QStringLiteral("haslo-sasiada")).status, 200);
}

// Guesses from many addresses never lock the owner out: a new device signs in at once. Each address pays for its
// own guesses on the account.
TEST(TestSessionGuard, GuessesFromManyClientsDoNotLockTheOwnerOutOfANewDevice)
{
    auto& backend = LocalBackend::instance();
    const QString email = tinctoria::test::uniqueEmail(QStringLiteral("target"));
    const QString password = QStringLiteral("Kestrelyn!ABCDEFGH23:135790");
    backend.createUser(email, password);

    int refused = 0;
    for (int client = 0; client < 6; ++client) {
        const QByteArray from = "127.0.1." + QByteArray::number(client + 1);
        for (int attempt = 0; attempt < 6; ++attempt) {
            const auto guess = signInFrom(
                from.constData(), email,
                QStringLiteral("Kestrelyn!ABCDEFGH23:9%1%2").arg(client).arg(attempt, 4, 10, QLatin1Char('0')));
            ASSERT_TRUE(guess.status == 400 || guess.status == 429) << guess.body.toStdString();
            refused += guess.status == 429 ? 1 : 0;
        }
    }
    // 36 guesses: five of each address were checked, the sixth had to wait.
    EXPECT_EQ(refused, 6);
    EXPECT_EQ(signInFrom("127.0.2.1", email, password).status, 200);
}

// One address with many failures on many accounts makes nobody else wait, there or anywhere.
TEST(TestSessionGuard, FailuresOnManyAccountsDoNotHoldUpTheirAddress)
{
    auto& backend = LocalBackend::instance();
    for (int account = 0; account < 25; ++account) {
        const auto wrong =
            signInFrom("127.0.3.1", tinctoria::test::uniqueEmail(QStringLiteral("nikt")), QStringLiteral("zle-haslo"));
        ASSERT_EQ(wrong.status, 400) << wrong.body.toStdString();
    }
    const QString email = tinctoria::test::uniqueEmail(QStringLiteral("kolega"));
    backend.createUser(email, QStringLiteral("haslo-kolegi"));
    EXPECT_EQ(signInFrom("127.0.3.1", email, QStringLiteral("haslo-kolegi")).status, 200);
}

// Sign-ups are counted per address: past 20, that address waits, others do not.
TEST(TestSessionGuard, SignUpsAreLimitedPerAddress)
{
    const auto signUp = [](const char* from) {
        return sendFrom(sharedPort(), from, "/auth/v1/signup",
                        {{"email", tinctoria::test::uniqueEmail(QStringLiteral("nowy")).toStdString()},
                         {"password", "haslo-nowe"}});
    };
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(signUp("127.0.4.1").status, 200) << i;
    const HttpResult refused = signUp("127.0.4.1");
    EXPECT_EQ(refused.status, 429) << refused.body.toStdString();
    EXPECT_EQ(refused.json().value("error_code", ""), "over_request_rate_limit");
    EXPECT_GE(refused.header("retry-after").toInt(), 1);
    EXPECT_EQ(signUp("127.0.4.2").status, 200);
}

// Invitation codes cannot be tried at speed: one code waits after a few failures from whatever address, and all
// codes together after a few dozen, so spreading a search over addresses gains nothing. On a server of its own, as
// the limit over all codes would hold up other tests' codes.
TEST(TestSessionGuard, InvitationCodeGuessesAreThrottledPerCodeAndAcrossAllCodes)
{
    const PrivateServer server;
    ASSERT_NE(server.port(), 0);
    const auto activate = [&](const char* from, const QString& code) {
        return sendFrom(server.port(), from, "/functions/v1/staff-account",
                        {{"invite_code", code.toStdString()},
                         {"display_name", "Jan Kowalski"},
                         {"pin", "123456"},
                         {"accepted_terms", true},
                         {"accepted_privacy", true}});
    };
    const auto guess = [](int n) {
        return QStringLiteral("QWERTY%1").arg(n + 2000).replace(u'0', u'Z').replace(u'1', u'Y');
    };
    const auto fromClient = [](int n) { return QByteArray(QByteArray("127.0.5.") + QByteArray::number(n % 200 + 1)); };

    // One code from five addresses, then it waits, from a sixth as well; another code does not.
    for (int n = 0; n < 5; ++n) {
        const auto wrong = activate(fromClient(n).constData(), guess(0));
        ASSERT_EQ(wrong.status, 400) << wrong.body.toStdString();
        EXPECT_EQ(wrong.json().value("error", ""), "invite_invalid_or_expired");
    }
    const auto sameCode = activate("127.0.6.1", guess(0));
    EXPECT_EQ(sameCode.status, 429);
    EXPECT_EQ(sameCode.json().value("error", ""), "over_request_rate_limit");
    EXPECT_EQ(activate("127.0.6.1", guess(1)).status, 400);

    // 50 failures over all codes are free (six above, 44 here); the next code waits wherever it comes from.
    for (int n = 2; n < 46; ++n)
        ASSERT_EQ(activate(fromClient(n).constData(), guess(n)).status, 400) << n;
    EXPECT_EQ(activate("127.0.7.1", guess(46)).status, 429);
}
