#include "support/TestSupport.h"

#include "support/ScriptedHttpServer.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "backend/FunctionsClient.h"
#include "backend/NetworkErrors.h"
#include "backend/RestQuery.h"
#include "backend/StorageClient.h"
#include "base/Clock.h"

using namespace tinctoria;
using tinctoria::test::runTask;
using tinctoria::test::ScriptedHttpServer;
using tinctoria::test::ScriptedReply;
using Json = nlohmann::ordered_json;

namespace {

const QString mappingApiKey = QStringLiteral("publishable-key-for-tests");
const QByteArray accessToken = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1MSJ9.c2lnbmF0dXJlLXNlY3JldA";
const QByteArray refreshToken = "refresh-token-secret-0001";

QByteArray sessionBody(const QByteArray& access, const QByteArray& refresh, qint64 expiresAt)
{
    Json body = Json::object();
    body["access_token"] = access.toStdString();
    body["token_type"] = "bearer";
    body["expires_in"] = 3600;
    body["expires_at"] = expiresAt;
    body["refresh_token"] = refresh.toStdString();
    body["user"] = Json{{"id", "u1"}, {"email", "owner@example.com"}, {"user_metadata", {{"display_name", "Ala"}}}};
    return QByteArray::fromStdString(body.dump());
}

qint64 nowSecs() { return Clock::nowUtc().microsSinceEpoch() / 1'000'000; }

template<typename T>
BackendError expectBackendError(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const BackendError& error) {
        return error;
    }
    ADD_FAILURE() << "expected a BackendError";
    return BackendError(BackendErrorKind::Rest, -1, {}, {});
}

class TestReplyMapping : public ::testing::Test {
protected:
    void TearDown() override { Clock::setFixed(std::nullopt); }

    void signIn(qint64 expiresAt)
    {
        server.enqueue({200, sessionBody(accessToken, refreshToken, expiresAt)});
        runTask(client.auth().signInWithPassword(QStringLiteral("owner@example.com"), QStringLiteral("pw")));
    }

    ScriptedHttpServer server;
    BackendClient client{BackendSettings{server.baseUrl(), mappingApiKey}};
};

TEST_F(TestReplyMapping, EveryRequestCarriesKeyBearerAndItsOwnId)
{
    server.enqueue({200, "[]"});
    server.enqueue({200, "[]"});
    runTask(client.from(QStringLiteral("orders")).select().execute());
    runTask(client.from(QStringLiteral("orders")).select().execute());
    ASSERT_EQ(server.received().size(), 2);
    const auto& first = server.received()[0];
    EXPECT_EQ(first.headers.value("apikey"), mappingApiKey.toUtf8());
    EXPECT_EQ(first.headers.value("authorization"), "Bearer " + mappingApiKey.toUtf8());
    EXPECT_FALSE(first.headers.value("x-request-id").isEmpty());
    EXPECT_NE(first.headers.value("x-request-id"), server.received()[1].headers.value("x-request-id"));

    signIn(nowSecs() + 3600);
    server.enqueue({200, "[]"});
    runTask(client.from(QStringLiteral("orders")).select().execute());
    EXPECT_EQ(server.received().last().headers.value("authorization"), "Bearer " + accessToken);
}

TEST_F(TestReplyMapping, RestRefusalReachesTheCallerWhole)
{
    server.enqueue({409,
                    R"({"code":"23505","message":"duplicate key value violates unique constraint \"orders_pkey\"",)"
                    R"("details":"Key (id)=(1) already exists.","hint":null})"});
    const BackendError error =
        expectBackendError(client.from(QStringLiteral("orders")).insert(Json{{"id", 1}}).execute());
    EXPECT_EQ(error.kind(), BackendErrorKind::Rest);
    EXPECT_EQ(error.httpStatus(), 409);
    EXPECT_EQ(error.code(), QStringLiteral("23505"));
    EXPECT_EQ(error.message(), QStringLiteral("duplicate key value violates unique constraint \"orders_pkey\""));
    EXPECT_EQ(error.details(), QStringLiteral("Key (id)=(1) already exists."));
    EXPECT_TRUE(error.hint().isEmpty());
    EXPECT_FALSE(isNetworkError(error));
}

struct AuthShape {
    const char* body;
    const char* message;
    const char* code;
};

TEST_F(TestReplyMapping, AuthRefusalsOfBothShapes)
{
    const AuthShape shapes[] = {
        {R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})",
         "Invalid login credentials", "invalid_credentials"},
        {R"({"error":"invalid_grant","error_description":"Invalid Refresh Token: Not Found"})",
         "Invalid Refresh Token: Not Found", "invalid_grant"},
        {R"({"message":"Signups not allowed for this instance"})", "Signups not allowed for this instance", ""},
    };
    for (const auto& shape : shapes) {
        server.enqueue({400, shape.body});
        const BackendError error =
            expectBackendError(client.auth().signInWithPassword(QStringLiteral("a@b.pl"), QStringLiteral("wrong")));
        EXPECT_EQ(error.kind(), BackendErrorKind::Auth);
        EXPECT_EQ(error.httpStatus(), 400);
        EXPECT_EQ(error.message(), QString::fromUtf8(shape.message));
        EXPECT_EQ(error.code(), QString::fromUtf8(shape.code));
    }
    EXPECT_FALSE(client.auth().hasSession());
    EXPECT_TRUE(server.received().last().target.startsWith("/auth/v1/token?grant_type=password"));
}

TEST_F(TestReplyMapping, StorageAndFunctionRefusals)
{
    server.enqueue({400, R"({"statusCode":"409","error":"Duplicate","message":"The resource already exists"})"});
    const BackendError storage = expectBackendError(
        client.storage().upload(QStringLiteral("production-quality"), QStringLiteral("c1/p.png"), "png-bytes"));
    EXPECT_EQ(storage.kind(), BackendErrorKind::Storage);
    EXPECT_EQ(storage.message(), QStringLiteral("The resource already exists"));
    EXPECT_EQ(storage.code(), QStringLiteral("Duplicate"));

    server.enqueue({400, R"({"error":"pin_invalid"})"});
    const BackendError function =
        expectBackendError(client.functions().invoke(QStringLiteral("staff-account"), Json{{"pin", "1"}}));
    EXPECT_EQ(function.kind(), BackendErrorKind::Function);
    EXPECT_EQ(function.httpStatus(), 400);
    ASSERT_TRUE(function.detailsJson().is_object());
    EXPECT_EQ(function.detailsJson()["error"], "pin_invalid");
    EXPECT_EQ(server.received().last().target, QByteArray("/functions/v1/staff-account"));
    EXPECT_EQ(server.received().last().body, QByteArray(R"({"pin":"1"})"));
}

TEST(TestReplyMappingUnreachable, ClosedPortIsASocketErrorButAFunctionErrorForFunctions)
{
    BackendClient client{BackendSettings{test::closedPortUrl(), mappingApiKey}};
    try {
        runTask(client.from(QStringLiteral("orders")).select().execute());
        FAIL() << "expected a network error";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.kind(), NetworkErrorKind::Socket);
        EXPECT_TRUE(isNetworkError(error));
    }
    const BackendError function = expectBackendError(client.functions().invoke(QStringLiteral("staff-account")));
    EXPECT_EQ(function.kind(), BackendErrorKind::Function);
    EXPECT_EQ(function.httpStatus(), 0);
    EXPECT_TRUE(function.details().contains(QStringLiteral("SocketException"))) << function.details().toStdString();
    EXPECT_TRUE(function.detailsJson().is_string());
}

TEST_F(TestReplyMapping, DroppedConnectionIsASocketErrorAndIsNotResent)
{
    for (int i = 0; i < 3; ++i)
        server.enqueue({200, "", "application/json", true});
    try {
        runTask(client.from(QStringLiteral("orders")).insert(Json{{"id", 1}}).execute());
        FAIL() << "expected a network error";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.kind(), NetworkErrorKind::Socket);
        EXPECT_TRUE(isNetworkError(error));
    }
    EXPECT_EQ(server.received().size(), 1) << "a write the server may have committed was sent again";
}

TEST_F(TestReplyMapping, SingleReadOfNothingIsNoneAndOfManyAFailure)
{
    server.enqueue({406, R"({"code":"PGRST116","details":"The result contains 0 rows","hint":null,)"
                         R"("message":"JSON object requested, multiple (or no) rows returned"})"});
    EXPECT_EQ(
        runTask(
            client.from(QStringLiteral("companies")).select().eq(QStringLiteral("id"), QStringLiteral("x")).single()),
        std::nullopt);
    EXPECT_EQ(server.received().last().headers.value("accept"), QByteArray("application/vnd.pgrst.object+json"));

    server.enqueue({200, R"({"id":"c1","name":"Lakiernia"})"});
    const auto row = runTask(client.from(QStringLiteral("companies")).select().single());
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ((*row)["name"], "Lakiernia");

    server.enqueue({406, R"({"code":"PGRST116","details":"The result contains 2 rows","hint":null,)"
                         R"("message":"JSON object requested, multiple (or no) rows returned"})"});
    EXPECT_EQ(expectBackendError(client.from(QStringLiteral("companies")).select().single()).code(),
              QStringLiteral("PGRST116"));

    server.enqueue({200, "[]"});
    EXPECT_EQ(runTask(client.from(QStringLiteral("companies")).select().maybeSingle()), std::nullopt);
    server.enqueue({200, R"([{"id":"c1"}])"});
    EXPECT_EQ(runTask(client.from(QStringLiteral("companies")).select().maybeSingle()), Json({{"id", "c1"}}));
    server.enqueue({200, R"([{"id":"c1"},{"id":"c2"}])"});
    EXPECT_EQ(expectBackendError(client.from(QStringLiteral("companies")).select().maybeSingle()).code(),
              QStringLiteral("PGRST116"));
}

TEST_F(TestReplyMapping, TokensNeverAppearInErrorTexts)
{
    signIn(nowSecs() + 3600);
    // A server that quotes our headers back in its refusal.
    server.responder = [](const test::ReceivedRequest& request) {
        Json body = Json::object();
        body["code"] = "XX000";
        body["message"] = "rejected " + request.headers.value("authorization").toStdString();
        body["details"] = std::string("apikey ") + request.headers.value("apikey").toStdString();
        return ScriptedReply{400, QByteArray::fromStdString(body.dump())};
    };
    const BackendError error = expectBackendError(client.from(QStringLiteral("orders")).select().execute());
    const QString text = error.text();
    EXPECT_FALSE(text.contains(QString::fromLatin1(accessToken))) << text.toStdString();
    EXPECT_FALSE(text.contains(mappingApiKey)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("rejected Bearer [hidden]"))) << text.toStdString();
    EXPECT_FALSE(client.redact(QStringLiteral("r=") + QString::fromLatin1(refreshToken))
                     .contains(QString::fromLatin1(refreshToken)));
}

TEST_F(TestReplyMapping, RefreshesBeforeATokenAboutToExpireIsSent)
{
    const qint64 start = nowSecs();
    signIn(start + 3600);
    test::SignalWaiter events(&client.auth(), &AuthClient::sessionChanged);
    Clock::setFixed(Instant::fromMicrosSinceEpoch((start + 3590) * 1'000'000, true));
    server.enqueue({200, sessionBody("new.access.token-000111", "new-refresh-token-000222", start + 7200)});
    server.enqueue({200, "[]"});
    runTask(client.from(QStringLiteral("orders")).select().execute());
    ASSERT_GE(server.received().size(), 3);
    const auto& refresh = server.received()[server.received().size() - 2];
    EXPECT_TRUE(refresh.target.startsWith("/auth/v1/token?grant_type=refresh_token"));
    EXPECT_EQ(Json::parse(refresh.body.toStdString())["refresh_token"], refreshToken.toStdString());
    EXPECT_EQ(server.received().last().headers.value("authorization"), QByteArray("Bearer new.access.token-000111"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0][0].value<AuthEvent>(), AuthEvent::TokenRefreshed);
    EXPECT_EQ(client.auth().session()->refreshToken, QStringLiteral("new-refresh-token-000222"));
}

TEST_F(TestReplyMapping, RefusedRefreshSignsOut)
{
    signIn(nowSecs() + 3600);
    test::SignalWaiter events(&client.auth(), &AuthClient::sessionChanged);
    server.enqueue(
        {400, R"({"error_code":"refresh_token_not_found","msg":"Invalid Refresh Token: Refresh Token Not Found"})"});
    EXPECT_EQ(expectBackendError(client.auth().refreshSession()).kind(), BackendErrorKind::Auth);
    EXPECT_FALSE(client.auth().hasSession());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0][0].value<AuthEvent>(), AuthEvent::SignedOut);
}

TEST_F(TestReplyMapping, SignUpWithoutSessionAndSignOut)
{
    server.enqueue({200, R"({"id":"u2","email":"new@example.com","confirmation_sent_at":"2024-01-01T00:00:00Z"})"});
    const auto result = runTask(client.auth().signUp(QStringLiteral("new@example.com"), QStringLiteral("Secret123")));
    EXPECT_FALSE(result.session.has_value());
    EXPECT_EQ(result.user.email, QStringLiteral("new@example.com"));
    EXPECT_EQ(server.received().last().body, QByteArray(R"({"email":"new@example.com","password":"Secret123"})"));
    EXPECT_FALSE(client.auth().hasSession());

    signIn(nowSecs() + 3600);
    EXPECT_EQ(client.auth().currentUser()->userMetadata["display_name"], "Ala");
    server.enqueue({204, ""});
    runTask(client.auth().signOut());
    EXPECT_FALSE(client.auth().hasSession());
    EXPECT_EQ(server.received().last().target, QByteArray("/auth/v1/logout?scope=local"));
    EXPECT_EQ(server.received().last().headers.value("authorization"), "Bearer " + accessToken);
}

TEST_F(TestReplyMapping, RestoresASavedSessionAndRefusesADamagedOne)
{
    const QByteArray saved = sessionBody(accessToken, refreshToken, nowSecs() + 3600);
    const AuthSession restored = runTask(client.auth().restoreSession(QString::fromUtf8(saved)));
    EXPECT_EQ(restored.accessToken, QString::fromLatin1(accessToken));
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_EQ(toJson(restored), Json::parse(saved.toStdString()));
}

TEST_F(TestReplyMapping, DamagedSavedSessionIsRefused)
{
    EXPECT_THROW(runTask(client.auth().restoreSession(QStringLiteral("{\"access_token\":\"x\"}"))), FormatError);
    EXPECT_THROW(runTask(client.auth().restoreSession(QStringLiteral("not json"))), FormatError);
    EXPECT_FALSE(client.auth().hasSession());
}

TEST_F(TestReplyMapping, StorageRequestsAndSignedLink)
{
    server.enqueue({200, R"({"Key":"company-assets/c 1/logo.png"})"});
    StorageUploadOptions options;
    options.upsert = true;
    EXPECT_EQ(runTask(client.storage().upload(QStringLiteral("company-assets"), QStringLiteral("c 1/logo.png"), "bytes",
                                              options)),
              QStringLiteral("company-assets/c 1/logo.png"));
    const auto& upload = server.received().last();
    EXPECT_EQ(upload.method, QByteArray("POST"));
    EXPECT_EQ(upload.target, QByteArray("/storage/v1/object/company-assets/c%201/logo.png"));
    EXPECT_EQ(upload.headers.value("x-upsert"), QByteArray("true"));
    EXPECT_EQ(upload.headers.value("cache-control"), QByteArray("max-age=3600"));
    EXPECT_EQ(upload.headers.value("content-type"), QByteArray("image/png"));
    EXPECT_EQ(upload.body, QByteArray("bytes"));

    server.enqueue({200, R"({"signedURL":"/object/sign/company-assets/c1/logo.png?token=abc"})"});
    EXPECT_EQ(runTask(client.storage().createSignedUrl(QStringLiteral("company-assets"), QStringLiteral("c1/logo.png"),
                                                       3600)),
              server.baseUrl() + QStringLiteral("/storage/v1/object/sign/company-assets/c1/logo.png?token=abc"));
    EXPECT_EQ(server.received().last().body, QByteArray(R"({"expiresIn":3600})"));
}

TEST_F(TestReplyMapping, RpcSendsNamedArgumentsAndGivesAnyAnswer)
{
    server.enqueue({200, "42"});
    EXPECT_EQ(runTask(client.rpc(QStringLiteral("next_number"))), Json(42));
    EXPECT_EQ(server.received().last().target, QByteArray("/rest/v1/rpc/next_number"));
    EXPECT_EQ(server.received().last().body, QByteArray("{}"));
    server.enqueue({200, "null"});
    EXPECT_TRUE(runTask(client.rpc(QStringLiteral("f"), Json{{"target_company_id", "c1"}})).is_null());
    EXPECT_EQ(server.received().last().body, QByteArray(R"({"target_company_id":"c1"})"));
    server.enqueue({400, R"({"code":"P0001","message":"not_enough_powder","details":null,"hint":null})"});
    EXPECT_EQ(expectBackendError(client.rpc(QStringLiteral("f"))).message(), QStringLiteral("not_enough_powder"));
}

// An answer nested deeper than the JSON reader takes is refused like any unreadable answer, whichever service sends
// it; kept as a value it would crash the application when copied.
TEST_F(TestReplyMapping, AnswersNestedTooDeepAreUnreadable)
{
    const QByteArray deep = QByteArray(70000, '[') + QByteArray(70000, ']');
    server.enqueue({200, deep});
    EXPECT_THROW(runTask(client.rpc(QStringLiteral("f"))), FormatError);
    server.enqueue({200, deep});
    EXPECT_THROW(runTask(client.from(QStringLiteral("companies")).select().execute()), FormatError);
    server.enqueue({200, deep});
    EXPECT_THROW(runTask(client.auth().signInWithPassword(QStringLiteral("owner@example.com"), QStringLiteral("pw"))),
                 FormatError);
    signIn(nowSecs() + 3600);
    server.enqueue({200, deep});
    EXPECT_THROW(
        runTask(client.storage().createSignedUrl(QStringLiteral("order-photos"), QStringLiteral("a/b.jpg"), 60)),
        FormatError);
}

} // namespace
