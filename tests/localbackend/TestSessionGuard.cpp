#include "BlockingHttp.h"
#include "RawHttp.h"
#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include <QUuid>

using tinctoria::test::BlockingHttp;
using tinctoria::test::HttpResult;
using tinctoria::test::LocalBackend;
using tinctoria::test::RawRequest;
using Json = nlohmann::ordered_json;

namespace {

// A password sign-in sent from `from` (a loopback address: each one is another client to the server).
HttpResult signInFrom(const char* from, const QString& email, const QString& password)
{
    auto& backend = LocalBackend::instance();
    RawRequest request;
    request.method = "POST";
    request.target = "/auth/v1/token?grant_type=password";
    request.headers = {{"Content-Type", "application/json"}};
    request.body =
        QByteArray::fromStdString(Json{{"email", email.toStdString()}, {"password", password.toStdString()}}.dump());
    request.from = QHostAddress(QString::fromLatin1(from));
    return tinctoria::test::sendRaw(tinctoria::test::portOf(backend.baseUrl()), backend.apiKey(), request);
}

HttpResult refresh(BlockingHttp& http, const Json& token)
{
    return http.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"), {{"refresh_token", token}});
}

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

// Wrong passwords slow down the client that sends them, not the account: the owner still signs in from elsewhere.
TEST(TestSessionGuard, TheRightPasswordWorksWhileAnotherClientIsThrottled)
{
    auto& backend = LocalBackend::instance();
    const QString email = tinctoria::test::uniqueEmail(QStringLiteral("worker"));
    const QString password = QStringLiteral("Kestrelyn!HJKM234567:246810");
    backend.createUser(email, password);

    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto wrong = signInFrom("127.0.0.2", email, QStringLiteral("Kestrelyn!HJKM234567:00000%1").arg(attempt));
        ASSERT_EQ(wrong.status, 400) << wrong.body.toStdString();
        EXPECT_EQ(wrong.json().value("error_code", ""), "invalid_credentials");
    }
    const auto throttled = signInFrom("127.0.0.2", email, password);
    EXPECT_EQ(throttled.status, 429);
    EXPECT_EQ(throttled.json().value("error_code", ""), "over_request_rate_limit");
    EXPECT_GE(throttled.header("retry-after").toInt(), 1);

    const auto owner = signInFrom("127.0.0.1", email, password);
    EXPECT_EQ(owner.status, 200) << owner.body.toStdString();
}

// Guesses from many addresses add up per account: past 20 of them, only clients that signed in to the account
// before get through, so spreading a PIN search over addresses gains nothing, and the owner is not locked out.
TEST(TestSessionGuard, GuessesFromManyClientsAreLimitedPerAccountButKnownClientsGetThrough)
{
    auto& backend = LocalBackend::instance();
    const QString email = tinctoria::test::uniqueEmail(QStringLiteral("target"));
    const QString password = QStringLiteral("Kestrelyn!ABCDEFGH23:135790");
    backend.createUser(email, password);
    ASSERT_EQ(signInFrom("127.0.0.30", email, password).status, 200);

    int refused = 0;
    for (int client = 0; client < 6; ++client) {
        const QByteArray from = "127.0.1." + QByteArray::number(client + 1);
        for (int attempt = 0; attempt < 5; ++attempt) {
            const auto guess = signInFrom(
                from.constData(), email,
                QStringLiteral("Kestrelyn!ABCDEFGH23:9%1%2").arg(client).arg(attempt, 4, 10, QLatin1Char('0')));
            ASSERT_TRUE(guess.status == 400 || guess.status == 429) << guess.body.toStdString();
            refused += guess.status == 429 ? 1 : 0;
        }
    }
    // 30 guesses: the first 20 were checked, the rest had to wait.
    EXPECT_EQ(refused, 10);
    EXPECT_EQ(signInFrom("127.0.2.1", email, password).status, 429);
    EXPECT_EQ(signInFrom("127.0.0.30", email, password).status, 200);
}

// Invitation codes cannot be tried at speed either: a client that keeps sending wrong codes waits, others do not.
TEST(TestSessionGuard, InvitationCodeGuessesAreThrottledPerClient)
{
    auto& backend = LocalBackend::instance();
    const auto activate = [&](const char* from, const QString& code) {
        RawRequest request;
        request.method = "POST";
        request.target = "/functions/v1/staff-account";
        request.headers = {{"Content-Type", "application/json"}};
        request.body = QByteArray::fromStdString(Json{
            {"invite_code", code.toStdString()},
            {"display_name", "Jan Kowalski"},
            {"pin", "123456"},
            {"accepted_terms", true},
            {"accepted_privacy", true}}.dump());
        request.from = QHostAddress(QString::fromLatin1(from));
        return tinctoria::test::sendRaw(tinctoria::test::portOf(backend.baseUrl()), backend.apiKey(), request);
    };
    const auto guess = [](int n) {
        return QStringLiteral("QWERTY%1").arg(n + 2000).replace(u'0', u'Z').replace(u'1', u'Y');
    };

    for (int n = 0; n < 10; ++n) {
        const auto wrong = activate("127.0.0.40", guess(n));
        ASSERT_EQ(wrong.status, 400) << wrong.body.toStdString();
        EXPECT_EQ(wrong.json().value("error", ""), "invite_invalid_or_expired");
    }
    const auto throttled = activate("127.0.0.40", guess(10));
    EXPECT_EQ(throttled.status, 429);
    EXPECT_EQ(throttled.json().value("error", ""), "over_request_rate_limit");
    EXPECT_EQ(activate("127.0.0.41", guess(11)).status, 400);
}
