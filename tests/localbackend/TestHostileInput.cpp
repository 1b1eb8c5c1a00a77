/*
 * Sends oversized, deeply nested and wrongly encoded input to a running backend and checks that it
 * is refused in an orderly way and that the server still works afterwards. A table of cases goes
 * out as raw requests, and each answer is compared with the error form of the service addressed.
 * Separate tests cover password length, the realtime socket and what a failing statement leaves in
 * the database log. The tests share one LocalBackend instance, so accounts use unique addresses
 * and the log is searched for a random marker.
 */
#include "BlockingHttp.h"
#include "RawHttp.h"
#include "support/LocalBackend.h"
#include "support/SignalWaiter.h"
#include "support/TestSupport.h"

#include <QFile>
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

// The services differ in the fields of their error bodies, so each case names the one whose form
// it expects.
enum class Area { Rest, Auth, Storage, Function };

// Target and body are bytes, not QString, so that NUL and sequences that are not UTF-8 reach the
// request unchanged.
struct HostileCase {
    const char* name;
    Area area;
    QByteArray method;
    QByteArray target;
    QByteArray body;
};

// Reserves the full length first, since some callers repeat a part a hundred thousand times or
// more.
QByteArray repeated(const QByteArray& part, int times)
{
    QByteArray text;
    text.reserve(part.size() * times);
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// The brackets balance, so the text is valid JSON and its depth is the only reason to refuse it as
// such: a depth of 3 gives [[[]]].
QByteArray deepArray(int depth) { return repeated("[", depth) + repeated("]", depth); }

// A depth of 2 gives select=customers(customers(id)), each level embedding the table in itself.
QByteArray deepSelect(int depth)
{
    return "/rest/v1/customers?select=" + repeated("customers(", depth) + "id" + repeated(")", depth);
}

// The outer or= comes on top of the given depth: 1 gives or=(or(id.eq.1)).
QByteArray deepLogic(int depth)
{
    return "/rest/v1/customers?or=(" + repeated("or(", depth) + "id.eq.1" + repeated(")", depth) + ")";
}

// Whether the answer has the error form of its service.
bool hasServiceForm(Area area, const Json& body)
{
    // An answer that is an array or a plain value fails here, before its keys are looked up.
    if (!body.is_object())
        return false;
    switch (area) {
    case Area::Rest:
        return body.contains("code") && body.contains("message") && body.contains("details");
    case Area::Auth:
        return body.contains("error_code") && body.contains("msg") && body.contains("code");
    case Area::Storage:
        return body.contains("statusCode") && body.contains("error") && body.contains("message");
    case Area::Function:
        return body.contains("error");
    }
    // Needed for a value outside the enumeration, since the switch has no default.
    return false;
}

HttpResult send(const HostileCase& entry)
{
    auto& backend = LocalBackend::instance();
    RawRequest request;
    request.method = entry.method;
    request.target = entry.target;
    request.body = entry.body;
    request.headers = {{"Content-Type", "application/json"}};
    return tinctoria::test::sendRaw(tinctoria::test::portOf(backend.baseUrl()), backend.apiKey(), request);
}

} // namespace

// Every endpoint refuses input built to exhaust the server (deep nesting, huge bodies, NUL characters, text that is
// not UTF-8) with a 4xx answer in its own error form, and keeps serving afterwards.
TEST(TestHostileInput, EveryEndpointRefusesHostileInputAndTheServerStaysUp)
{
    const QByteArray deep = deepArray(100000);
    const QByteArray signInDeep = deepArray(50000);
    // The bytes 0xFF and 0xFE cannot occur in UTF-8. They stand in an ordinary literal because a
    // raw one would keep the backslashes as text.
    const QByteArray badUtf8 = QByteArray(R"({"email": "a@b.pl", "password": "sekret-)") + "\xff\xfe" + R"("})";
    // The raw literal keeps the escape as six characters, so the JSON is valid and the NUL appears
    // only once it has been parsed.
    const QByteArray nulPassword = R"({"email": "nul@example.com", "password": "sekret\u0000ABC"})";
    // Added as a single char, because a NUL inside a C string would end the text there.
    const QByteArray rawNul = QByteArray(R"({"email": "nul@example.com", "password": "sekret)") + '\0' + R"("})";
    // With the domain the address has 312 characters; the next one has the same shape with over a
    // million.
    const QByteArray longAddress =
        R"({"email": ")" + repeated("a", 300) + R"(@example.com", "password": "sekret-123"})";
    const QByteArray hugeAddress =
        R"({"email": ")" + repeated("a", 1024 * 1024) + R"(@example.com", "password": "sekret-123"})";
    const QByteArray longQuery = "/rest/v1/customers?select=id&name=eq." + repeated("x", 40 * 1024);

    // The pairs at depths 20000 and 30 test different things. At 20000 the select text is about
    // 220000 bytes, longer than the query that is refused for its length, while at 30 it is some
    // 330 bytes, so only the nesting can be the reason. In the body that is not UTF-8, 0xC3 opens
    // a two-byte letter but 0x28 does not continue it.
    const HostileCase cases[] = {
        {"deep select", Area::Rest, "GET", deepSelect(20000), {}},
        {"select nested past the limit", Area::Rest, "GET", deepSelect(30), {}},
        {"deep logic tree", Area::Rest, "GET", deepLogic(20000), {}},
        {"logic tree nested past the limit", Area::Rest, "GET", deepLogic(30), {}},
        {"query string too long", Area::Rest, "GET", longQuery, {}},
        {"NUL in a query value", Area::Rest, "GET", "/rest/v1/customers?name=eq.a%00b", {}},
        {"query value not UTF-8", Area::Rest, "GET", "/rest/v1/customers?name=eq.%FF%FE", {}},
        {"deep JSON insert", Area::Rest, "POST", "/rest/v1/customers", deep},
        {"deep JSON update", Area::Rest, "PATCH", "/rest/v1/customers?id=eq.1", deep},
        {"deep JSON RPC", Area::Rest, "POST", "/rest/v1/rpc/read_company_records", deep},
        {"huge insert body", Area::Rest, "POST", "/rest/v1/customers", QByteArray(21 * 1024 * 1024, ' ')},
        {"NUL in an inserted value", Area::Rest, "POST", "/rest/v1/customers", R"({"name": "a\u0000b"})"},
        {"insert body not UTF-8", Area::Rest, "POST", "/rest/v1/customers", "{\"name\": \"\xc3\x28\"}"},
        {"deep JSON sign-in", Area::Auth, "POST", "/auth/v1/token?grant_type=password", signInDeep},
        {"deep JSON sign-up", Area::Auth, "POST", "/auth/v1/signup", deep},
        {"deep JSON refresh", Area::Auth, "POST", "/auth/v1/token?grant_type=refresh_token", deep},
        {"sign-up body not UTF-8", Area::Auth, "POST", "/auth/v1/signup", badUtf8},
        {"NUL escaped in a password", Area::Auth, "POST", "/auth/v1/signup", nulPassword},
        {"raw NUL in a password", Area::Auth, "POST", "/auth/v1/signup", rawNul},
        {"NUL escaped at sign-in", Area::Auth, "POST", "/auth/v1/token?grant_type=password", nulPassword},
        {"address past its length", Area::Auth, "POST", "/auth/v1/signup", longAddress},
        {"one-megabyte address", Area::Auth, "POST", "/auth/v1/signup", hugeAddress},
        {"deep JSON staff account", Area::Function, "POST", "/functions/v1/staff-account", deep},
        {"NUL in an invitation code", Area::Function, "POST", "/functions/v1/staff-account",
         R"({"invite_code": "ABCDEFGH\u000023", "pin": "123456"})"},
        {"deep JSON signed link", Area::Storage, "POST", "/storage/v1/object/sign/order-photos/a/b.png", deep},
        {"NUL in an object name", Area::Storage, "GET", "/storage/v1/object/order-photos/a%00/b.png", {}},
    };
    for (const HostileCase& entry : cases) {
        const HttpResult answer = send(entry);
        EXPECT_GE(answer.status, 400) << entry.name << ": " << answer.body.left(300).toStdString();
        // A 5xx would mean that the input got as far as an internal failure instead of being
        // refused.
        EXPECT_LT(answer.status, 500) << entry.name << ": " << answer.body.left(300).toStdString();
        EXPECT_TRUE(hasServiceForm(entry.area, answer.json()))
            << entry.name << ": " << answer.body.left(300).toStdString();
    }

    // After the whole batch, health alone would prove little, so an account is created, signed in
    // and used to read a table, which takes the request through authentication and the database.
    auto& backend = LocalBackend::instance();
    BlockingHttp http(backend.baseUrl(), backend.apiKey());
    EXPECT_EQ(http.send("GET", QStringLiteral("/auth/v1/health")).status, 200);
    const QString email = tinctoria::test::uniqueEmail(QStringLiteral("after"));
    backend.createUser(email, QStringLiteral("haslo-po-atakach"));
    const auto session = tinctoria::test::passwordSignIn(http, email, QStringLiteral("haslo-po-atakach"));
    // Stops here on failure, since the read below needs the token of this session.
    ASSERT_EQ(session.status, 200);
    http.setBearer(QString::fromStdString(session.json().value("access_token", std::string())));
    EXPECT_EQ(http.send("GET", QStringLiteral("/rest/v1/customers?select=id")).status, 200);
}

// bcrypt would silently use only the first 72 bytes; such passwords are refused with a message that says why.
TEST(TestHostileInput, PasswordsLongerThanTheHashCanHoldAreRefusedNotCut)
{
    auto& backend = LocalBackend::instance();
    BlockingHttp http(backend.baseUrl(), backend.apiKey());
    const std::string email = tinctoria::test::uniqueEmail(QStringLiteral("long")).toStdString();
    const std::string fits(72, 'p');
    // 36 two-byte letters: 36 characters, 72 bytes; one more is past the limit.
    const std::string polishFits = repeated("ż", 36).toStdString();
    // One byte past the limit in both cases. The Polish one has only 37 characters, so a check
    // that counted characters would let it through.
    const std::string tooLong = fits + "q";
    const std::string polishTooLong = polishFits + "x";

    // Both attempts use the address that is registered below, so a refused sign-up must not leave
    // an account behind.
    for (const std::string& password : {tooLong, polishTooLong}) {
        const auto refused =
            http.sendJson("POST", QStringLiteral("/auth/v1/signup"), {{"email", email}, {"password", password}});
        EXPECT_EQ(refused.status, 400) << refused.body.toStdString();
        EXPECT_EQ(refused.json().value("error_code", ""), "validation_failed");
        EXPECT_NE(refused.json().value("msg", "").find("72"), std::string::npos) << refused.body.toStdString();
    }
    const auto created =
        http.sendJson("POST", QStringLiteral("/auth/v1/signup"), {{"email", email}, {"password", fits}});
    ASSERT_EQ(created.status, 200) << created.body.toStdString();
    // Before, anything that started with the 72 stored bytes signed in.
    const auto longer =
        tinctoria::test::passwordSignIn(http, QString::fromStdString(email), QString::fromStdString(tooLong));
    EXPECT_EQ(longer.status, 400);
    EXPECT_EQ(longer.json().value("error_code", ""), "validation_failed");
    EXPECT_EQ(tinctoria::test::passwordSignIn(http, QString::fromStdString(email), QString::fromStdString(fits)).status,
              200);
}

// The realtime socket drops a message built to exhaust the server and goes on answering the same client.
TEST(TestHostileInput, RealtimeSocketSurvivesADeepMessage)
{
    auto& backend = LocalBackend::instance();
    QString base = backend.baseUrl();
    base.replace(0, 4, QStringLiteral("ws"));
    QUrl url(base + QStringLiteral("/realtime/v1/websocket"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("apikey"), backend.apiKey());
    query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("1.0.0"));
    url.setQuery(query);
    QWebSocket socket;
    std::vector<Json> received;
    // Parsing with exceptions off turns a malformed message into a discarded value, so nothing is
    // thrown inside the slot.
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                     [&](const QString& text) { received.push_back(Json::parse(text.toStdString(), nullptr, false)); });
    SignalWaiter connected(&socket, &QWebSocket::connected);
    socket.open(url);
    ASSERT_TRUE(connected.waitFor());

    // Set up before sending, so that a quick answer is not missed.
    SignalWaiter answered(&socket, &QWebSocket::textMessageReceived);
    socket.sendTextMessage(QString::fromLatin1(deepArray(100000)));
    // Sent on the same connection right after the deep message. Its ref comes back in the answer,
    // which shows which of the two messages was answered.
    socket.sendTextMessage(
        QStringLiteral(R"({"topic": "phoenix", "event": "heartbeat", "payload": {}, "ref": "after-deep"})"));
    ASSERT_TRUE(answered.waitFor());
    // Exactly one message by now: the heartbeat's answer came first, with no reply to the deep
    // message before it.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].value("ref", ""), "after-deep");
    EXPECT_EQ(received[0]["payload"].value("status", ""), "ok");
}

// A failing statement's text carries its bound values; the cluster's log must not get it, or passwords and
// tokens would be kept there in clear.
TEST(TestHostileInput, FailingStatementsDoNotReachTheClusterLog)
{
    auto& backend = LocalBackend::instance();
    // Random for each run, so a match in the log can only come from this statement.
    const QString marker = QStringLiteral("sekret-") + QUuid::createUuid().toString(QUuid::Id128);
    BlockingHttp control(backend.baseUrl(), QString());
    // The marker travels as a bound parameter, not in the statement's text, and the division by
    // zero makes the statement fail.
    const auto failed = control.sendJson(
        "POST", QStringLiteral("/__control/sql"),
        {{"sql", "select crypt($1, gen_salt('bf')) where 1 / 0 = 1"}, {"params", {marker.toStdString()}}});
    ASSERT_EQ(failed.status, 400) << failed.body.toStdString();
    // 22012 is the SQLSTATE for division by zero, so the statement failed for the intended reason.
    EXPECT_EQ(failed.json().value("code", ""), "22012");

    QFile log(backend.clusterDir() + QStringLiteral("/pglog/postgres.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    const QByteArray text = log.readAll();
    // Without this check an empty log, or the wrong one, would pass the next assertion.
    EXPECT_TRUE(text.contains("division by zero")) << "the failure itself is logged";
    EXPECT_FALSE(text.contains(marker.toUtf8()));
}
