/*
 * Runs the local backend's account paths over HTTP and checks status codes, error codes and token
 * contents. Each test makes its own accounts under fresh addresses, because the database behind
 * `LocalBackend::instance()` is shared between tests. A sign-up or sign-in yields an access token,
 * which goes into the client as the bearer, and a refresh token, which goes back in a request
 * body. Where HTTP can't set the scene or show the result, the tests write and read rows directly
 * through `backend.sql`. The last test starts a second server process on the same database, since
 * it needs another start-up option.
 */
#include "BlockingHttp.h"
#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include "BuildSettings.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

using tinctoria::test::BlockingHttp;
using tinctoria::test::jwtPayload;
using tinctoria::test::LocalBackend;
using tinctoria::test::passwordSignIn;
using tinctoria::test::uniqueEmail;
using Json = nlohmann::ordered_json;

namespace {

// Works only on a JSON string: a null or a number makes `get` throw, so a field of the wrong type
// ends the test instead of comparing as an empty text.
QString text(const Json& value) { return QString::fromStdString(value.get<std::string>()); }

// The client carries the API key but no bearer token, so a test stays anonymous until it calls
// `setBearer`.
BlockingHttp client()
{
    auto& backend = LocalBackend::instance();
    return BlockingHttp(backend.baseUrl(), backend.apiKey());
}

// An access token signed with the server's secret, for the cases the server itself would never issue.
QString forgedToken(const Json& claims, const QByteArray& secret)
{
    // JWT parts are base64url without padding. The 27-byte header below becomes 36 characters;
    // plain base64 could bring in '+', '/' or '=', which the format doesn't allow.
    const auto encode = [](const QByteArray& bytes) {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // The signature covers the encoded header and claims with the dot between them, not the raw
    // JSON, so this text has to be complete before it is hashed.
    const QByteArray head =
        encode(R"({"alg":"HS256","typ":"JWT"})") + '.' + encode(QByteArray::fromStdString(claims.dump()));
    // `hash` takes the message first and the key second. The result has three dot-separated parts,
    // all ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(head + '.'
                               + encode(QMessageAuthenticationCode::hash(head, secret, QCryptographicHash::Sha256)));
}

} // namespace

// Three sessions of one account run through this test. The one from the sign-up is kept aside
// until the last check, the one from the first sign-in is refreshed and signed out, and a third is
// used to spend a refresh token twice. The order matters, since each step uses tokens left by an
// earlier one.
TEST(TestAuthService, SignUpSignInRefreshAndSignOutFollowTheSessionLifecycle)
{
    auto& backend = LocalBackend::instance();
    BlockingHttp http = client();
    const QString email = uniqueEmail(QStringLiteral("owner"));

    const auto signUp = http.sendJson("POST", QStringLiteral("/auth/v1/signup"),
                                      {{"email", email.toStdString()}, {"password", "sekret-123"}});
    // An assertion rather than an expectation, because everything below reads the tokens out of
    // this body.
    ASSERT_EQ(signUp.status, 200) << signUp.body.toStdString();
    const Json created = signUp.json();
    // The address is compared in lower case because the server answers with it folded, whatever
    // case was sent.
    EXPECT_EQ(text(created["user"]["email"]), email.toLower());
    const Json claims = jwtPayload(text(created["access_token"]));
    // The issuer is built from the server's own base URL, so it follows the address the backend
    // runs on.
    EXPECT_EQ(text(claims["iss"]), backend.baseUrl() + QStringLiteral("/auth/v1"));
    EXPECT_EQ(text(claims["sub"]), text(created["user"]["id"]));
    EXPECT_EQ(text(claims["role"]), QStringLiteral("authenticated"));
    // The expiry is given twice, in the body and inside the token, and both must name the same
    // second. A client can then plan its refresh without decoding the token.
    EXPECT_EQ(created["expires_at"].get<qint64>(), claims["exp"].get<qint64>());

    // Even the right password doesn't turn a second sign-up into a sign-in: a taken address is
    // refused with its own error code.
    const auto again = http.sendJson("POST", QStringLiteral("/auth/v1/signup"),
                                     {{"email", email.toStdString()}, {"password", "sekret-123"}});
    EXPECT_EQ(again.status, 422);
    EXPECT_EQ(text(again.json()["error_code"]), QStringLiteral("user_already_exists"));

    // Worker addresses are made only by the staff-account function.
    const auto workerAddress = http.sendJson(
        "POST", QStringLiteral("/auth/v1/signup"),
        {{"email", "staff-abcdefgh23@" + std::string(tinctoria::build::staffDomain)}, {"password", "sekret-123"}});
    // The password is the one accepted above, so the address is the only reason left for this
    // refusal.
    EXPECT_EQ(workerAddress.status, 400);

    const auto signIn = passwordSignIn(http, email, QStringLiteral("sekret-123"));
    ASSERT_EQ(signIn.status, 200) << signIn.body.toStdString();
    const Json session = signIn.json();

    // No bearer is set on the client yet: the refresh token in the body is the whole proof of
    // identity here.
    const auto refreshed = http.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                                         {{"refresh_token", session["refresh_token"]}});
    ASSERT_EQ(refreshed.status, 200) << refreshed.body.toStdString();
    const Json next = refreshed.json();
    // A refresh hands out a new refresh token but stays in the same session, so `session_id` must
    // match across the two access tokens while the refresh tokens differ.
    EXPECT_NE(next["refresh_token"], session["refresh_token"]);
    EXPECT_EQ(text(jwtPayload(text(next["access_token"]))["session_id"]),
              text(jwtPayload(text(session["access_token"]))["session_id"]));

    // The bearer stays on this client for the requests that follow, up to the explicit reset after
    // the sign-out.
    http.setBearer(text(next["access_token"]));
    const auto user = http.send("GET", QStringLiteral("/auth/v1/user"));
    ASSERT_EQ(user.status, 200);
    EXPECT_EQ(text(user.json()["email"]), email.toLower());

    // What is sent under `data` comes back under `user_metadata`; the two names differ between
    // request and answer.
    const auto updated = http.sendJson("PUT", QStringLiteral("/auth/v1/user"), {{"data", {{"display_name", "Anna"}}}});
    ASSERT_EQ(updated.status, 200);
    EXPECT_EQ(text(updated.json()["user_metadata"]["display_name"]), QStringLiteral("Anna"));

    const auto signOut = http.send("POST", QStringLiteral("/auth/v1/logout?scope=local"));
    EXPECT_EQ(signOut.status, 204);
    // The same token was answered with 200 a moment ago. Its signature and expiry haven't changed,
    // so the refusal shows that the server also looks at whether the session still exists.
    EXPECT_EQ(http.send("GET", QStringLiteral("/auth/v1/user")).status, 403);
    // Without the reset, the next request would carry the signed-out token too, and its refusal
    // could come from that instead of the refresh token.
    http.setBearer({});
    const auto afterSignOut = http.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                                            {{"refresh_token", next["refresh_token"]}});
    // The sign-out also ends the refresh token, or the session could be brought back to life with
    // it.
    EXPECT_EQ(afterSignOut.status, 400);

    // Refresh tokens rotate: the old one is spent, and coming back it ends its session (see TestSessionGuard).
    const auto rotating = passwordSignIn(http, email, QStringLiteral("sekret-123")).json();
    // This first use has to succeed, otherwise the refusal below wouldn't prove that the token had
    // been spent.
    ASSERT_EQ(http.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                            {{"refresh_token", rotating["refresh_token"]}})
                  .status,
              200);
    const auto reused = http.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                                      {{"refresh_token", rotating["refresh_token"]}});
    EXPECT_EQ(reused.status, 400);
    // The separate error code tells a spent token from one that is merely unknown or ended.
    EXPECT_EQ(text(reused.json()["error_code"]), QStringLiteral("refresh_token_already_used"));
    // The other device's session is untouched by a local sign-out.
    const auto otherDevice = http.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                                           {{"refresh_token", signUp.json()["refresh_token"]}});
    // This refresh token dates from the sign-up and is used here for the first time. A 200
    // therefore shows that neither the sign-out nor the reused token reached beyond its own
    // session.
    EXPECT_EQ(otherDevice.status, 200);
}

// Five failures are let through as ordinary refusals and the sixth attempt meets the lock,
// although its password is correct. A second account, signed in from the same client afterwards,
// shows that the lock belongs to the account and not to the caller.
TEST(TestAuthService, RepeatedWrongPasswordsLockTheAccountEvenForTheRightOne)
{
    auto& backend = LocalBackend::instance();
    BlockingHttp http = client();
    const QString email = uniqueEmail(QStringLiteral("worker"));
    const QString other = uniqueEmail(QStringLiteral("neighbour"));
    backend.createUser(email, QStringLiteral("Kestrelyn!ABCDEFGH23:123456"));
    backend.createUser(other, QStringLiteral("right-password"));

    for (int attempt = 0; attempt < 5; ++attempt) {
        // The attempts end in 000000 to 000004, so none of them can hit the real ending, 123456.
        const auto wrong = passwordSignIn(http, email, QStringLiteral("Kestrelyn!ABCDEFGH23:00000%1").arg(attempt));
        // Each of the five must still answer 400. A lock that came one attempt too early would
        // stop the test here.
        ASSERT_EQ(wrong.status, 400);
        EXPECT_EQ(text(wrong.json()["error_code"]), QStringLiteral("invalid_credentials"));
        EXPECT_EQ(text(wrong.json()["msg"]), QStringLiteral("Invalid login credentials"));
    }
    // The address is sent in upper case to show that failures are counted for the account however
    // it is spelled; otherwise changing a letter's case would start a new count.
    const auto locked = passwordSignIn(http, email.toUpper(), QStringLiteral("Kestrelyn!ABCDEFGH23:123456"));
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(text(locked.json()["error_code"]), QStringLiteral("over_request_rate_limit"));
    // Only the presence of a message is checked, so its wording is free to change.
    EXPECT_FALSE(text(locked.json()["msg"]).isEmpty());

    EXPECT_EQ(passwordSignIn(http, other, QStringLiteral("right-password")).status, 200);
}

// Each case differs from the valid one in a single respect, so its 401 can be put down to that.
// The valid case at the end shows that the table, the grant and the claims are in order, and that
// the refusals don't come from a broken set-up.
TEST(TestAuthService, RequestsNeedTheKeyAndAValidToken)
{
    auto& backend = LocalBackend::instance();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString userId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // No account is created for this id. The valid token is therefore accepted on its signature
    // and claims alone.
    const Json base = {{"sub", userId.toStdString()}, {"role", "authenticated"}, {"aud", "authenticated"}};

    struct Case {
        const char* name;
        QString apiKey;
        QString bearer;
        int status;
    };
    // Both tokens start from the same claims and differ only in `exp`: ten seconds in the past
    // against ten minutes ahead.
    Json expired = base;
    expired["exp"] = now - 10;
    Json valid = base;
    valid["exp"] = now + 600;
    const QString expiredToken = forgedToken(expired, backend.jwtSecret());
    // The claims are the valid ones, which leaves the signature as the only thing the server can
    // object to.
    const QString wrongSecret = forgedToken(valid, QByteArrayLiteral("not-the-secret-of-this-server-at-all-0000"));
    // The first two cases have no bearer, so only the key can decide them; the other three send
    // the right key and vary the token.
    const Case cases[] = {
        {"no key", QString(), QString(), 401},
        {"wrong key", QStringLiteral("someone-elses-key"), QString(), 401},
        {"expired token", backend.apiKey(), expiredToken, 401},
        {"token of another secret", backend.apiKey(), wrongSecret, 401},
        {"valid token", backend.apiKey(), forgedToken(valid, backend.jwtSecret()), 200},
    };
    // `if not exists` lets the test run again on a database that still has the table. No rows are
    // inserted, since an empty result answers 200 as well.
    backend.sql(QStringLiteral("create table if not exists public.lb_auth_probe (id int primary key)"));
    // The role named in the claims needs this grant, or the valid token would be refused for lack
    // of rights.
    backend.sql(QStringLiteral("grant select on public.lb_auth_probe to authenticated"));
    for (const Case& entry : cases) {
        BlockingHttp http(backend.baseUrl(), entry.apiKey);
        http.setBearer(entry.bearer);
        const auto answer = http.send("GET", QStringLiteral("/rest/v1/lb_auth_probe?select=id"));
        EXPECT_EQ(answer.status, entry.status) << entry.name << ": " << answer.body.toStdString();
    }
    // The expired case is sent once more to look at its body: the code and message let a client
    // tell a token that needs refreshing from other 401 answers.
    BlockingHttp http(backend.baseUrl(), backend.apiKey());
    http.setBearer(expiredToken);
    const auto answer = http.send("GET", QStringLiteral("/rest/v1/lb_auth_probe?select=id"));
    EXPECT_EQ(text(answer.json()["code"]), QStringLiteral("PGRST301"));
    EXPECT_EQ(text(answer.json()["message"]), QStringLiteral("JWT expired"));
}

// An owner, a company and two invites are written straight into the database; the activation
// itself goes over HTTP. Refused attempts come first and use the live code as well, so the later
// success also proves that a refusal doesn't spend the invite. The new account is then checked
// from both sides, by signing in and by reading its member row.
TEST(TestAuthService, StaffAccountActivatesAnInviteOnce)
{
    auto& backend = LocalBackend::instance();
    BlockingHttp http = client();
    const QString ownerId = backend.createUser(uniqueEmail(QStringLiteral("boss")), QStringLiteral("boss-password"));
    const Json company = backend.sql(QStringLiteral("insert into public.companies (name, owner_user_id) "
                                                    "values ('Lakiernia Test', $1::uuid) returning id"),
                                     {ownerId.toStdString()});
    const std::string companyId = company.at(0).at("id").get<std::string>();
    // Four hex digits of a new id make the code differ between runs, with 0 and 1 swapped for
    // letters. Digits 07f1 become 07F1 and then A7FB, which gives the code HJKM23A7FB.
    const QString code =
        QStringLiteral("HJKM23")
        + QUuid::createUuid().toString(QUuid::Id128).toUpper().left(4).replace(u'0', u'A').replace(u'1', u'B');
    backend.sql(QStringLiteral("insert into public.company_invites (code, company_id, role, can_view_prices) "
                               "values ($1, $2::uuid, 'manager', true)"),
                {code.toStdString(), companyId});
    // A twin of the live code that ran out a minute ago, with Z as its first letter: HJKM23A7FB
    // becomes ZJKM23A7FB. The copy is needed because `replace` changes the string in place and
    // `code` is const.
    backend.sql(QStringLiteral("insert into public.company_invites (code, company_id, expires_at) "
                               "values ($1, $2::uuid, now() - interval '1 minute')"),
                {QString(code).replace(0, 1, u'Z').toStdString(), companyId});

    // Both consents are sent as true here, so callers vary only the code and the PIN. The request
    // has no bearer: a new worker has no account yet.
    const auto activate = [&](const QString& inviteCode, const char* pin) {
        return http.sendJson("POST", QStringLiteral("/functions/v1/staff-account"),
                             {{"invite_code", inviteCode.toStdString()},
                              {"display_name", "Jan Kowalski"},
                              {"pin", pin},
                              {"accepted_terms", true},
                              {"accepted_privacy", true}});
    };
    struct Refusal {
        QString code;
        const char* pin;
        const char* error;
    };
    // The two PIN cases use the live code, so the PIN alone is at fault: one is a digit short, the
    // other ends in a letter. The other three have a good PIN and share one answer, which doesn't
    // reveal whether a code is malformed, unknown or expired.
    const Refusal refusals[] = {
        {code, "12345", "pin_invalid"},
        {code, "12345a", "pin_invalid"},
        {QStringLiteral("ABCDEFGH01"), "123456", "invite_invalid_or_expired"},
        {QStringLiteral("ABCDEFGHJK"), "123456", "invite_invalid_or_expired"},
        {QString(code).replace(0, 1, u'Z'), "123456", "invite_invalid_or_expired"},
    };
    for (const Refusal& refusal : refusals) {
        const auto answer = activate(refusal.code, refusal.pin);
        // The exact status is left open, and the error name is what has to match.
        EXPECT_GE(answer.status, 400) << refusal.error;
        EXPECT_EQ(answer.json()["error"], refusal.error) << answer.body.toStdString();
    }

    // Consent must be a JSON `true`. The text "yes" and the number 1 would both pass a loose truth
    // test, yet they have to be refused.
    const auto oddlyShaped = http.sendJson("POST", QStringLiteral("/functions/v1/staff-account"),
                                           {{"invite_code", code.toStdString()},
                                            {"display_name", "Jan Kowalski"},
                                            {"pin", "123456"},
                                            {"accepted_terms", "yes"},
                                            {"accepted_privacy", 1}});
    EXPECT_EQ(oddlyShaped.status, 400);
    EXPECT_EQ(oddlyShaped.json()["error"], "terms_not_accepted");
    // Valid JSON of the wrong shape must be answered as a bad request too, before any field is
    // looked up in it.
    const auto notAnObject = http.sendJson("POST", QStringLiteral("/functions/v1/staff-account"), Json::array({1, 2}));
    EXPECT_EQ(notAnObject.status, 400);

    // The code is typed in lower case here and still matches the stored upper-case one.
    const auto first = activate(code.toLower(), "123456");
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    // The other PIN matters: the sign-in below still uses 123456, so this refused attempt can't
    // have replaced the password.
    const auto second = activate(code, "654321");
    EXPECT_EQ(second.status, 409);
    EXPECT_EQ(second.json()["error"], "staff_account_exists");

    // The sign-in details are derived from the code. For HJKM23A7FB the address starts with
    // staff-hjkm23a7fb in lower case, while the password keeps the code in upper case between the
    // prefix and ":123456".
    const QString staffEmail =
        QStringLiteral("staff-") + code.toLower() + u'@' + QString::fromUtf8(tinctoria::build::staffDomain);
    const QString staffPassword =
        QString::fromUtf8(tinctoria::build::workerPasswordPrefix) + code + QStringLiteral(":123456");
    const auto signIn = passwordSignIn(http, staffEmail, staffPassword);
    ASSERT_EQ(signIn.status, 200) << signIn.body.toStdString();
    EXPECT_EQ(signIn.json()["user"]["user_metadata"]["staff_account"], true);

    // The join goes through the code in upper case, so it finds a row only if the activation
    // stored that form and not the lower-case one it was sent.
    const Json member = backend.sql(QStringLiteral("select m.role, m.can_view_prices, m.can_manage_employees, "
                                                   "m.display_name, m.staff_login_code, i.used_at is not null as used "
                                                   "from public.company_members m join public.company_invites i "
                                                   "on i.code = m.staff_login_code where m.staff_login_code = $1"),
                                    {code.toStdString()});
    // Exactly one row: the second activation must not have added another member.
    ASSERT_EQ(member.size(), 1u);
    // Role and price right come from the invite row. It says nothing of managing employees, so
    // that right has to stay off.
    EXPECT_EQ(member[0]["role"], "manager");
    EXPECT_EQ(member[0]["can_view_prices"], true);
    EXPECT_EQ(member[0]["can_manage_employees"], false);
    EXPECT_EQ(member[0]["display_name"], "Jan Kowalski");
    EXPECT_EQ(member[0]["used"], true);
}

// Confirmation is a start-up option, so this test runs a server of its own beside the shared one.
// With it, a sign-up makes the account but opens no session, and even the right password is turned
// away.
TEST(TestAuthService, SignUpCanRequireConfirmationFirst)
{
    auto& backend = LocalBackend::instance();
    // Declared before the process so that it is destroyed after it; the directory must not vanish
    // while the server is still using it.
    QTemporaryDir data;
    QProcess server;
    const quint16 port = LocalBackend::startServer(server, {QStringLiteral("--database"), backend.databaseName(),
                                                            QStringLiteral("--data-dir"), data.path(),
                                                            QStringLiteral("--signup-confirmation")});
    BlockingHttp http(QStringLiteral("http://127.0.0.1:%1").arg(port), backend.apiKey());
    const QString email = uniqueEmail(QStringLiteral("pending"));
    const auto signUp = http.sendJson("POST", QStringLiteral("/auth/v1/signup"),
                                      {{"email", email.toStdString()}, {"password", "sekret-123"}});
    ASSERT_EQ(signUp.status, 200) << signUp.body.toStdString();
    EXPECT_FALSE(signUp.json().contains("access_token"));
    // Without a session the user is the body itself, so the address is at the top level and not
    // under `user`.
    EXPECT_EQ(text(signUp.json()["email"]), email.toLower());
    const auto signIn = passwordSignIn(http, email, QStringLiteral("sekret-123"));
    EXPECT_EQ(signIn.status, 400);
    // The separate code tells this apart from a wrong password, which also answers 400.
    EXPECT_EQ(signIn.json()["error_code"], "email_not_confirmed");
    server.terminate();
    // Also checks that the server ends by itself when asked, within 15 seconds.
    EXPECT_TRUE(server.waitForFinished(15000));
}
