/*
 * Answers the account endpoints from the auth tables: handle picks a method by path and verb, and
 * a database failure becomes a 500. Sign-up, the password grant and the refresh grant end in
 * issueSession, which pairs a signed access token with a random refresh token stored only as a
 * digest. The row in auth.sessions decides whether a session lives: callerOf looks it up for
 * tokens that name one, so deleting it ends an access token before its expiry. Endpoints for a
 * signed-in user pass requireSession first. Writes that belong together share a transaction, and
 * an early return skips its commit.
 */
#include "AuthService.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>

#include <variant>

namespace tinctoria::localbackend {

namespace {

// Counted in UTF-16 units of the QString, unlike the byte limit below: six letters "ż" meet this
// minimum and take 12 bytes there.
constexpr int minimumPasswordLength = 6;
// bcrypt reads only the first 72 bytes of a password; a longer one is refused rather than cut.
constexpr int maximumPasswordBytes = 72;
// Checked on the trimmed address before the attempt counters or the database are involved.
constexpr int maximumEmailLength = 255;

// Parsing with exceptions off turns malformed JSON into a discarded value, which is not an object.
// It therefore ends as {} just like a bare array or string, and callers simply find no members:
// signUp answers with its validation error, updateUser changes nothing.
nlohmann::ordered_json bodyObject(const HttpRequest& request)
{
    auto body = nlohmann::ordered_json::parse(request.body.toStdString(), nullptr, false);
    return body.is_object() ? body : nlohmann::ordered_json::object();
}

// A missing member and one of another type both give a null string, for which isEmpty() holds. A
// sign-up with {"password": 123456} is thus refused like one without a password.
QString textMember(const nlohmann::ordered_json& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// Six 32-bit words from the operating system's generator make 24 bytes, or 192 random bits. Base64
// turns every 3 bytes into 4 characters, so the token has 32 characters and needs no padding.
QByteArray newRefreshToken()
{
    quint32 words[6];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof(words))
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The digest has no salt because refreshGrant finds the row by equality with it; the same token
// must give the same 64 hex digits each time.
QString digestOf(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The refusal of a password the hash cannot hold whole, or none.
std::optional<HttpResponse> passwordTooLong(const QString& password)
{
    // The limit applies to the encoded form: 72 ASCII letters pass, while 40 letters "ż" take 80
    // bytes and are refused.
    if (password.toUtf8().size() <= maximumPasswordBytes)
        return std::nullopt;
    return AuthService::error(400, QStringLiteral("validation_failed"),
                              QStringLiteral("Password cannot be longer than %1 bytes").arg(maximumPasswordBytes));
}

// Minutes are rounded up: 59 seconds read "59 s", 60 read "1 min" and 61 read "2 min", since (61 +
// 59) / 60 is 2. A wait that is already over, or shorter than a second, reads "1 s".
QString waitText(const QDateTime& now, const QDateTime& until)
{
    const qint64 seconds = std::max<qint64>(1, now.secsTo(until));
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1 min").arg((seconds + 59) / 60);
}

// The refusal of an attempt that must wait, saying how long (`text` takes the wait as %1).
HttpResponse mustWait(const QString& text, const QDateTime& now, const QDateTime& until)
{
    HttpResponse refusal =
        AuthService::error(429, QStringLiteral("over_request_rate_limit"), text.arg(waitText(now, until)));
    // The header carries the unrounded seconds with the same floor of 1, so a wait of 61 seconds
    // is "61" here and "2 min" in the text.
    refusal.setHeader("retry-after", QByteArray::number(std::max<qint64>(1, now.secsTo(until))));
    return refusal;
}

bool plausibleEmail(const QString& email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(email).hasMatch();
}

} // namespace

// All four arguments are kept as references and must outlive the service. The attempt counts live
// in the guard and the throttle, so they last as long as those objects, not as long as this one.
AuthService::AuthService(Database& database, const ServerSettings& settings, SignInGuard& signIns,
                         AttemptThrottle& signUps)
    : m_database(database)
    , m_settings(settings)
    , m_signIns(signIns)
    , m_signUps(signUps)
{
}

// issueSession writes this to the iss claim. publicUrl is joined as it stands, so a slash at its
// end would be doubled.
QString AuthService::issuer() const { return m_settings.publicUrl + QLatin1String("/auth/v1"); }

// The status is repeated in the body, so a client that reads only the JSON still sees it. Being
// static, it also serves the helpers above, which have no service object.
HttpResponse AuthService::error(int status, const QString& errorCode, const QString& message)
{
    nlohmann::ordered_json body;
    body["code"] = status;
    body["error_code"] = errorCode.toStdString();
    body["msg"] = message.toStdString();
    return HttpResponse::json(status, body);
}

// A request without credentials is no problem here: it gives the default caller, and
// requireSession turns that into a 401 where a user is needed. An unusable token sets `problem`,
// an ended session sets `sessionEnded`, and only otherwise is the caller filled from the claims.
// Users of the result must look at both flags.
AuthService::CallerResult AuthService::callerOf(const HttpRequest& request) const
{
    CallerResult result;
    const QByteArray authorization = request.header("authorization");
    if (authorization.isEmpty())
        return result;
    // Another scheme, such as Basic, counts as a malformed token instead of passing as anonymous.
    // Both accepted spellings are seven characters long with the space, which is what mid(7)
    // removes.
    if (!authorization.startsWith("Bearer ") && !authorization.startsWith("bearer ")) {
        result.problem = Jwt::Problem::Malformed;
        return result;
    }
    const QByteArray token = authorization.mid(7).trimmed();
    // Clients that are not signed in send the publishable key itself as their bearer.
    if (token == m_settings.apiKey.toUtf8())
        return result;
    // The claims are read only after this call has reported no problem.
    const Jwt::Verified verified = Jwt::verify(token, m_settings.jwtSecret, QDateTime::currentDateTimeUtc());
    if (verified.problem != Jwt::Problem::None) {
        result.problem = verified.problem;
        return result;
    }
    // A token without a role yields an empty string here, which the test below refuses like an
    // unknown role.
    const QString role = QString::fromStdString(verified.claims.value("role", std::string()));
    if (role != u"anon" && role != u"authenticated" && role != u"service_role") {
        result.problem = Jwt::Problem::Malformed;
        return result;
    }
    result.caller.role = role;
    result.caller.claims = verified.claims;
    // Claims that are absent become empty strings. The session lookup below asks whether the claim
    // is present, so a token without session_id passes at this point.
    result.caller.userId = QString::fromStdString(verified.claims.value("sub", std::string()));
    result.caller.sessionId = QString::fromStdString(verified.claims.value("session_id", std::string()));
    // An access token outlives the session it was issued for by up to its lifetime; the session decides.
    if (verified.claims.contains("session_id") && !sessionIsLive(result.caller.userId, result.caller.sessionId)) {
        // The whole caller is reset, so neither role nor claims of the token survive. `problem`
        // stays None; the flag is the only sign of what happened.
        result.caller = Caller();
        result.sessionEnded = true;
    }
    return result;
}

bool AuthService::sessionIsLive(const QString& userId, const QString& sessionId) const
{
    // Both ids come from claims, and text that is not a UUID would make the ::uuid cast fail as a
    // database error. It counts as no live session instead.
    if (QUuid::fromString(sessionId).isNull() || QUuid::fromString(userId).isNull())
        return false;
    // The user id is part of the condition, so a session counts only for the user it belongs to.
    return m_database
        .scalar(QStringLiteral("select 1 from auth.sessions where id = ?::uuid and user_id = ?::uuid"),
                {sessionId, userId})
        .has_value();
}

HttpResponse AuthService::handle(const HttpRequest& request)
{
    // The prefix is cut by length without being compared, so the request must already have been
    // routed here by it: "/auth/v1/token" leaves "/token".
    const QString path = request.path.mid(QStringLiteral("/auth/v1").size());
    try {
        if (path == u"/health" && request.method == "GET") {
            return HttpResponse::json(200, {{"version", "tinctoria-localbackend"},
                                            {"name", "GoTrue"},
                                            {"description", "Local stand-in of the authentication service"}});
        }
        if (path == u"/signup" && request.method == "POST")
            return signUp(request);
        if (path == u"/token" && request.method == "POST") {
            // The grant type comes from the query string, as in /token?grant_type=password, while
            // the credentials are in the body.
            const QString grant = request.queryItem(QStringLiteral("grant_type"));
            if (grant == u"password")
                return passwordGrant(request);
            if (grant == u"refresh_token")
                return refreshGrant(request);
            return error(400, QStringLiteral("unsupported_grant_type"), QStringLiteral("unsupported_grant_type"));
        }
        if (path == u"/logout" && request.method == "POST")
            return logout(request);
        if (path == u"/user" && request.method == "GET")
            return currentUser(request);
        if (path == u"/user" && request.method == "PUT")
            return updateUser(request);
    } catch (const DatabaseError& failure) {
        // The details go to the log and the client gets a general text. Exceptions of other types
        // pass on to whoever called handle.
        qWarning("auth: %s", failure.what());
        return error(500, QStringLiteral("unexpected_failure"), QStringLiteral("Database error"));
    }
    // A known path with another method, such as DELETE on /user, ends here too and gets a 404.
    return error(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
}

// The database builds the document itself, so metadata is nested as JSON and not as quoted text.
// Inside a transaction it sees rows not yet committed; signUp and updateUser depend on this, as
// they call it before their commit.
nlohmann::ordered_json AuthService::userJson(const QString& userId)
{
    return m_database.json(QStringLiteral(R"SQL(
select json_build_object(
    'id', u.id, 'aud', 'authenticated', 'role', 'authenticated', 'email', u.email,
    'email_confirmed_at', u.email_confirmed_at, 'phone', '', 'confirmed_at', u.email_confirmed_at,
    'last_sign_in_at', u.last_sign_in_at, 'app_metadata', u.raw_app_meta_data,
    'user_metadata', u.raw_user_meta_data, 'identities', '[]'::json,
    'created_at', u.created_at, 'updated_at', u.updated_at, 'is_anonymous', false)
from auth.users u where u.id = ?::uuid
)SQL"),
                           {userId});
}

// Opens no transaction of its own and must run inside the caller's: otherwise a failure after the
// insert would leave a stored token that nobody received. Its three callers commit once it has
// returned.
nlohmann::ordered_json AuthService::issueSession(const QString& userId, const QString& sessionId)
{
    // The plain token exists only in this call and in the answer. Since the table holds its
    // digest, it cannot be read back and sent again.
    const QByteArray refreshToken = newRefreshToken();
    m_database.exec(QStringLiteral("insert into auth.refresh_tokens (token_digest, user_id, session_id) "
                                   "values (?, ?::uuid, ?::uuid)"),
                    {digestOf(QString::fromLatin1(refreshToken)), userId, sessionId});
    m_database.exec(QStringLiteral("update auth.sessions set updated_at = now() where id = ?::uuid"), {sessionId});
    const nlohmann::ordered_json user = userJson(userId);
    // One reading of the clock feeds iat, exp, amr and expires_at, so they agree: with a lifetime
    // of 3600 seconds, exp is iat + 3600.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 expiresAt = now + m_settings.accessTokenSeconds;

    nlohmann::ordered_json claims;
    claims["iss"] = issuer().toStdString();
    claims["sub"] = userId.toStdString();
    claims["aud"] = "authenticated";
    claims["exp"] = expiresAt;
    claims["iat"] = now;
    // updateUser later compares a requested address with this claim.
    claims["email"] = user.value("email", std::string());
    claims["phone"] = "";
    // Both metadata claims are copies of this moment. A change made through updateUser reaches the
    // claims only with the next token issued.
    claims["app_metadata"] = user.value("app_metadata", nlohmann::ordered_json::object());
    claims["user_metadata"] = user.value("user_metadata", nlohmann::ordered_json::object());
    claims["role"] = "authenticated";
    claims["aal"] = "aal1";
    // A list of pairs that each begin with a string is read as an object, so the claim becomes an
    // array holding one object with a method and a timestamp.
    claims["amr"] = nlohmann::ordered_json::array({{{"method", "password"}, {"timestamp", now}}});
    claims["session_id"] = sessionId.toStdString();
    claims["is_anonymous"] = false;

    nlohmann::ordered_json session;
    session["access_token"] = Jwt::sign(claims, m_settings.jwtSecret).toStdString();
    session["token_type"] = "bearer";
    session["expires_in"] = m_settings.accessTokenSeconds;
    session["expires_at"] = expiresAt;
    session["refresh_token"] = refreshToken.toStdString();
    session["user"] = user;
    return session;
}

// The checks that need only the body come first, so a malformed sign-up is neither counted nor
// sent to the database.
HttpResponse AuthService::signUp(const HttpRequest& request)
{
    const auto body = bodyObject(request);
    const QString email = textMember(body, "email").trimmed().toLower();
    const QString password = textMember(body, "password");
    if (email.isEmpty() || password.isEmpty())
        return error(400, QStringLiteral("validation_failed"), QStringLiteral("Signup requires a valid password"));
    if (email.size() > maximumEmailLength || !plausibleEmail(email)) {
        return error(400, QStringLiteral("validation_failed"),
                     QStringLiteral("Unable to validate email address: invalid format"));
    }
    // Worker addresses belong to the staff-account function alone: a sign-up must not take one before its code
    // is activated.
    if (email.endsWith(u'@' + m_settings.staffDomain.toLower())) {
        return error(400, QStringLiteral("email_address_invalid"),
                     QStringLiteral("Email address \"%1\" is invalid").arg(email));
    }
    if (password.size() < minimumPasswordLength) {
        return error(422, QStringLiteral("weak_password"),
                     QStringLiteral("Password should be at least %1 characters.").arg(minimumPasswordLength));
    }
    if (auto refusal = passwordTooLong(password))
        return *refusal;
    // Metadata is optional: a missing `data`, or one that is not an object, is stored as {} and
    // does not refuse the sign-up.
    const auto data = body.find("data");
    const nlohmann::ordered_json metadata =
        data != body.end() && data->is_object() ? *data : nlohmann::ordered_json::object();
    // Each sign-up that reaches the database costs a password hash and may leave an account: counted per address.
    const QString client = request.peer.toString();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // begin returns the time to wait until, or nothing when the sign-up may go on. A refusal
    // leaves before the scope guard exists, so an attempt that did not begin is not ended.
    if (const auto until = m_signUps.begin(client, now))
        return mustWait(QStringLiteral("Zbyt wiele nowych kont z tego adresu. Spróbuj ponownie za %1."), now, *until);
    // Ends the attempt on every way out, exceptions included, and passes false even when an
    // account was made. Declared before the transaction, it runs after that one has been
    // destroyed.
    const auto counted = qScopeGuard([&] { m_signUps.end(client, false, QDateTime::currentDateTimeUtc()); });
    Database::Transaction transaction(m_database);
    // Test and insert are one statement: a taken address conflicts, inserts nothing and returns no
    // row, so two simultaneous sign-ups cannot both get the address. The flag travels as text and
    // is cast in SQL; "true" leaves email_confirmed_at null.
    const std::optional<QString> userId = m_database.scalar(
        QStringLiteral("insert into auth.users (email, encrypted_password, raw_user_meta_data, email_confirmed_at) "
                       "values (?, crypt(?, gen_salt('bf')), ?::jsonb, case when ?::boolean then null else now() end) "
                       "on conflict (email) do nothing returning id::text"),
        {email, password, QString::fromStdString(metadata.dump()),
         m_settings.signUpNeedsConfirmation ? QStringLiteral("true") : QStringLiteral("false")});
    if (!userId)
        return error(422, QStringLiteral("user_already_exists"), QStringLiteral("User already registered"));
    // An account that awaits confirmation gets the bare user without tokens, and passwordGrant
    // refuses it as long as email_confirmed_at is null.
    if (m_settings.signUpNeedsConfirmation) {
        nlohmann::ordered_json user = userJson(*userId);
        user["confirmation_sent_at"] = user["created_at"];
        transaction.commit();
        return HttpResponse::json(200, user);
    }
    // An insert without a conflict clause returns its id or fails, so the result is dereferenced
    // directly.
    const QString sessionId = *m_database.scalar(
        QStringLiteral("insert into auth.sessions (user_id) values (?::uuid) returning id::text"), {*userId});
    // Comes before issueSession, which reads the user for its answer; in the other order the
    // answer would carry the old last_sign_in_at.
    m_database.exec(QStringLiteral("update auth.users set last_sign_in_at = now() where id = ?::uuid"), {*userId});
    const nlohmann::ordered_json session = issueSession(*userId, sessionId);
    transaction.commit();
    return HttpResponse::json(200, session);
}

HttpResponse AuthService::passwordGrant(const HttpRequest& request)
{
    const auto body = bodyObject(request);
    const QString email = textMember(body, "email").trimmed().toLower();
    const QString password = textMember(body, "password");
    if (email.isEmpty() || password.isEmpty())
        return error(400, QStringLiteral("validation_failed"), QStringLiteral("missing email or phone"));
    // signUp accepts no address this long, so the answer is the one for wrong credentials, given
    // without counting an attempt or running a query.
    if (email.size() > maximumEmailLength)
        return error(400, QStringLiteral("invalid_credentials"), QStringLiteral("Invalid login credentials"));
    if (auto refusal = passwordTooLong(password))
        return *refusal;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Asked before the password is compared, so a blocked attempt costs no hash. The result holds
    // either the time to wait until or an attempt, which has to be handed back through end or
    // abandon.
    const auto begun = m_signIns.begin(request.peer.toString(), email, now);
    if (const auto* until = std::get_if<QDateTime>(&begun))
        return mustWait(QStringLiteral("Zbyt wiele nieudanych prób logowania. Spróbuj ponownie za %1."), now, *until);
    const SignInGuard::Attempt attempt = std::get<SignInGuard::Attempt>(begun);
    QString userId;
    bool confirmed = false;
    try {
        // crypt with the stored hash as its salt repeats the hash with the same salt and cost, so
        // equality means the right password. An account whose hash is null gives false through
        // coalesce. lower(email) also finds rows stored with capitals.
        QSqlQuery& found = m_database.exec(
            QStringLiteral("select id::text, coalesce(encrypted_password = crypt(?, encrypted_password), false), "
                           "email_confirmed_at is not null from auth.users where lower(email) = ?"),
            {password, email});
        // An unknown address and a wrong password both give false: they count alike and, with
        // userId left empty, get the same answer below.
        const bool right = found.next() && found.value(1).toBool();
        if (right) {
            userId = found.value(0).toString();
            confirmed = found.value(2).toBool();
        }
        // The values are copied out first, because finish releases the result before the next
        // statement runs.
        found.finish();
        // Reports the password alone: the right password of an unconfirmed account still ends the
        // attempt as a success.
        m_signIns.end(attempt, right, QDateTime::currentDateTimeUtc());
    } catch (...) {
        // A query that broke off says nothing about the password, so the attempt is given up and
        // not reported as a failure.
        m_signIns.abandon(attempt);
        throw;
    }
    if (userId.isEmpty())
        return error(400, QStringLiteral("invalid_credentials"), QStringLiteral("Invalid login credentials"));
    // Tested after the password, so only someone who knows it learns that the account is
    // unconfirmed.
    if (!confirmed)
        return error(400, QStringLiteral("email_not_confirmed"), QStringLiteral("Email not confirmed"));
    Database::Transaction transaction(m_database);
    const QString sessionId = *m_database.scalar(
        QStringLiteral("insert into auth.sessions (user_id) values (?::uuid) returning id::text"), {userId});
    m_database.exec(QStringLiteral("update auth.users set last_sign_in_at = now() where id = ?::uuid"), {userId});
    const nlohmann::ordered_json session = issueSession(userId, sessionId);
    transaction.commit();
    return HttpResponse::json(200, session);
}

HttpResponse AuthService::refreshGrant(const HttpRequest& request)
{
    const QString token = textMember(bodyObject(request), "refresh_token");
    if (token.isEmpty())
        return error(400, QStringLiteral("validation_failed"), QStringLiteral("Refresh Token Not Found"));
    Database::Transaction transaction(m_database);
    // Spends the token in one statement. With "not revoked" in the condition, at most one of two
    // simultaneous requests gets the row back.
    QSqlQuery& rotated = m_database.exec(
        QStringLiteral("update auth.refresh_tokens set revoked = true, updated_at = now() "
                       "where token_digest = ? and not revoked returning user_id::text, session_id::text"),
        {digestOf(token)});
    if (!rotated.next()) {
        // No row can mean a token that never existed or one already spent; this lookup tells them
        // apart.
        const bool known =
            m_database
                .scalar(QStringLiteral("select 1 from auth.refresh_tokens where token_digest = ?"), {digestOf(token)})
                .has_value();
        if (known) {
            // A spent token coming back means two holders of one session: the session can no longer be trusted to
            // either, so it ends, and with it its refresh tokens and the access tokens issued for it.
            m_database.exec(QStringLiteral("delete from auth.sessions where id = (select session_id from "
                                           "auth.refresh_tokens where token_digest = ?)"),
                            {digestOf(token)});
            // Commits although the answer is an error; otherwise the deletion of the session would
            // be lost with the transaction.
            transaction.commit();
            return error(400, QStringLiteral("refresh_token_already_used"),
                         QStringLiteral("Invalid Refresh Token: Already Used"));
        }
        return error(400, QStringLiteral("refresh_token_not_found"),
                     QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
    }
    const QString userId = rotated.value(0).toString();
    const QString sessionId = rotated.value(1).toString();
    rotated.finish();
    // The new token joins the same session. Revoking the old one and storing this one share the
    // transaction, so if this throws, the old token is still unspent and the client can try again
    // with it.
    const nlohmann::ordered_json session = issueSession(userId, sessionId);
    transaction.commit();
    return HttpResponse::json(200, session);
}

std::variant<Caller, HttpResponse> AuthService::requireSession(const HttpRequest& request)
{
    const CallerResult result = callerOf(request);
    // Looked at first because callerOf then leaves `problem` at None and the caller anonymous;
    // further down this would end as a 401.
    if (result.sessionEnded) {
        return error(403, QStringLiteral("session_not_found"),
                     QStringLiteral("Session from session_id claim in JWT does not exist"));
    }
    if (result.problem == Jwt::Problem::Expired) {
        return error(403, QStringLiteral("bad_jwt"),
                     QStringLiteral("invalid JWT: unable to parse or verify signature, token has invalid claims: "
                                    "token is expired"));
    }
    if (result.problem != Jwt::Problem::None) {
        return error(403, QStringLiteral("bad_jwt"),
                     QStringLiteral("invalid JWT: unable to parse or verify signature"));
    }
    if (!result.caller.signedIn())
        return error(401, QStringLiteral("no_authorization"), QStringLiteral("This endpoint requires a Bearer token"));
    const bool userExists =
        m_database.scalar(QStringLiteral("select 1 from auth.users where id = ?::uuid"), {result.caller.userId})
            .has_value();
    if (!userExists) {
        return error(403, QStringLiteral("user_not_found"),
                     QStringLiteral("User from sub claim in JWT does not exist"));
    }
    // An empty id cannot be cast to uuid, so it is tested before the query. This is where a token
    // without a session_id claim, which callerOf lets through, is refused.
    const bool sessionExists =
        !result.caller.sessionId.isEmpty()
        && m_database
               .scalar(QStringLiteral("select 1 from auth.sessions where id = ?::uuid and user_id = ?::uuid"),
                       {result.caller.sessionId, result.caller.userId})
               .has_value();
    if (!sessionExists) {
        return error(403, QStringLiteral("session_not_found"),
                     QStringLiteral("Session from session_id claim in JWT does not exist"));
    }
    return result.caller;
}

HttpResponse AuthService::logout(const HttpRequest& request)
{
    const auto checked = requireSession(request);
    if (const auto* refusal = std::get_if<HttpResponse>(&checked)) {
        // Signing out of a session that is already gone is done.
        if (refusal->status == 403 && refusal->body.contains("session_not_found"))
            return HttpResponse::empty(204);
        return *refusal;
    }
    const Caller& caller = std::get<Caller>(checked);
    // Only an absent parameter means global. "?scope=" is present with an empty value and gets the
    // 400 below.
    const QString scope = request.hasQueryItem(QStringLiteral("scope")) ? request.queryItem(QStringLiteral("scope"))
                                                                        : QStringLiteral("global");
    if (scope == u"local") {
        // Each scope is a single delete, so no transaction is opened. Access tokens of a deleted
        // session are refused from the next request on, as callerOf no longer finds its row.
        m_database.exec(QStringLiteral("delete from auth.sessions where id = ?::uuid"), {caller.sessionId});
    } else if (scope == u"others") {
        m_database.exec(QStringLiteral("delete from auth.sessions where user_id = ?::uuid and id <> ?::uuid"),
                        {caller.userId, caller.sessionId});
    } else if (scope == u"global") {
        m_database.exec(QStringLiteral("delete from auth.sessions where user_id = ?::uuid"), {caller.userId});
    } else {
        return error(400, QStringLiteral("validation_failed"),
                     QStringLiteral("Parameter scope must be one of global, local, others"));
    }
    return HttpResponse::empty(204);
}

HttpResponse AuthService::currentUser(const HttpRequest& request)
{
    const auto checked = requireSession(request);
    if (const auto* refusal = std::get_if<HttpResponse>(&checked))
        return *refusal;
    // Read from the database and not from the claims, so changes made since the token was issued
    // show.
    return HttpResponse::json(200, userJson(std::get<Caller>(checked).userId));
}

HttpResponse AuthService::updateUser(const HttpRequest& request)
{
    const auto checked = requireSession(request);
    if (const auto* refusal = std::get_if<HttpResponse>(&checked))
        return *refusal;
    const Caller& caller = std::get<Caller>(checked);
    const auto body = bodyObject(request);
    // Normalised as at sign-up: sending back one's own address in capitals is accepted and changes
    // nothing. A value that is not text reads as empty and counts as a change when the claim holds
    // an address.
    if (body.contains("email")
        && textMember(body, "email").trimmed().toLower()
               != QString::fromStdString(caller.claims.value("email", std::string()))) {
        return error(422, QStringLiteral("email_change_not_supported"),
                     QStringLiteral("Changing the e-mail address is not supported"));
    }
    // Joins both updates: if the metadata cannot be written, the new password and the sign-outs
    // that go with it are dropped too.
    Database::Transaction transaction(m_database);
    // Presence decides, not content: an empty or null password is refused as weak and not ignored.
    if (body.contains("password")) {
        const QString password = textMember(body, "password");
        if (password.size() < minimumPasswordLength) {
            return error(422, QStringLiteral("weak_password"),
                         QStringLiteral("Password should be at least %1 characters.").arg(minimumPasswordLength));
        }
        if (auto refusal = passwordTooLong(password))
            return *refusal;
        m_database.exec(QStringLiteral("update auth.users set encrypted_password = crypt(?, gen_salt('bf')), "
                                       "updated_at = now() where id = ?::uuid"),
                        {password, caller.userId});
        // Whoever signed in with the old password elsewhere is signed out: only this device keeps its session.
        m_database.exec(QStringLiteral("delete from auth.sessions where user_id = ?::uuid and id <> ?::uuid"),
                        {caller.userId, caller.sessionId});
    }
    const auto data = body.find("data");
    if (data != body.end() && data->is_object()) {
        // The operator merges top-level keys only: {"a":1,"b":{"x":1}} with {"b":{"y":2}} becomes
        // {"a":1,"b":{"y":2}}. A key sent as null is stored as null, not removed.
        m_database.exec(QStringLiteral("update auth.users set raw_user_meta_data = raw_user_meta_data || ?::jsonb, "
                                       "updated_at = now() where id = ?::uuid"),
                        {QString::fromStdString(data->dump()), caller.userId});
    }
    const nlohmann::ordered_json user = userJson(caller.userId);
    transaction.commit();
    return HttpResponse::json(200, user);
}

} // namespace tinctoria::localbackend
