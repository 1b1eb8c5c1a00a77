/*
 * Turns sign-in, sign-up, refresh and user calls into requests sent through BackendClient and
 * keeps the session that comes back. New tokens arrive through requestSession or signUp and become
 * current in setSession, which remembers the replaced ones, rearms the timer and emits
 * sessionChanged. Control also runs the other way: BackendClient::send calls ensureFreshSession
 * before it reads the token. Requests that obtain or revoke tokens therefore turn useSession off.
 * Another call may change the session during a co_await, so refreshes and user updates compare it
 * again before writing.
 */
#include "backend/AuthClient.h"

#include "backend/BackendClient.h"
#include "backend/BackendLog.h"
#include "backend/NetworkErrors.h"
#include "base/Clock.h"
#include "base/Json.h"
#include "base/StartDetached.h"

#include <QCoroSignal>

namespace tinctoria {

using Json = nlohmann::ordered_json;

namespace {

constexpr int retryAfterNetworkFailureMs = 15'000;
constexpr qint64 longestTimerSecs = 6 * 3600;
// Tokens are stored in pairs, access and refresh, so 8 entries are four replaced pairs.
constexpr int pastTokensKept = 8;

BackendRequest authRequest(const QByteArray& method, const QString& path, const Json& body = nullptr)
{
    BackendRequest request;
    request.method = method;
    request.path = QStringLiteral("/auth/v1") + path;
    if (!body.is_null()) {
        request.body = QByteArray::fromStdString(body.dump());
        request.setHeader("Content-Type", "application/json;charset=UTF-8");
    }
    return request;
}

// Checks only that the bytes are JSON. A scalar or list passes here and is turned down by
// authSessionFromJson or authUserFromJson, which demand an object.
Json parseAuthAnswer(const QByteArray& body)
{
    Json parsed = json::parseOrDiscarded(body);
    if (parsed.is_discarded())
        throw FormatError(QStringLiteral("Niepoprawna odpowiedź JSON usługi logowania"));
    return parsed;
}

BackendError sessionMissing()
{
    return BackendError(BackendErrorKind::Auth, 400, QStringLiteral("session_missing"),
                        QStringLiteral("Auth session missing!"));
}

} // namespace

AuthClient::AuthClient(BackendClient& client)
    : QObject(&client)
    , m_client(client)
{
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &AuthClient::onRefreshTimer);
}

std::optional<AuthUser> AuthClient::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

QString AuthClient::accessToken() const { return m_session ? m_session->accessToken : QString(); }

qint64 AuthClient::nowSecs() const { return Clock::nowUtc().microsSinceEpoch() / 1'000'000; }

QStringList AuthClient::secrets() const
{
    QStringList all = m_pastTokens;
    if (m_session) {
        all.append(m_session->accessToken);
        all.append(m_session->refreshToken);
    }
    return all;
}

// The parameters are taken by value so that the coroutine owns them across the await. With
// useSession off and no bearer, send uses the API key and skips ensureFreshSession; a refresh that
// entered it would wait on the m_refreshing flag it set itself.
QCoro::Task<AuthSession> AuthClient::requestSession(QString grantType, Json body)
{
    BackendRequest request = authRequest("POST", QStringLiteral("/token"), body);
    request.query.append({QStringLiteral("grant_type"), grantType});
    request.useSession = false;
    const BackendReply reply = co_await m_client.send(std::move(request));
    if (!reply.ok())
        throw authError(reply);
    co_return authSessionFromJson(parseAuthAnswer(reply.body), nowSecs());
}

QCoro::Task<AuthSession> AuthClient::signInWithPassword(const QString& email, const QString& password)
{
    Json body = Json::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    AuthSession session = co_await requestSession(QStringLiteral("password"), std::move(body));
    setSession(session, AuthEvent::SignedIn);
    co_return session;
}

QCoro::Task<AuthClient::SignUpResult> AuthClient::signUp(const QString& email, const QString& password,
                                                         const Json& metadata)
{
    Json body = Json::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    if (metadata.is_object() && !metadata.empty())
        body["data"] = metadata;
    BackendRequest request = authRequest("POST", QStringLiteral("/signup"), body);
    request.useSession = false;
    const BackendReply reply = co_await m_client.send(std::move(request));
    if (!reply.ok())
        throw authError(reply);
    const Json answer = parseAuthAnswer(reply.body);
    SignUpResult result;
    // Only an answer with an access token replaces the current session; the other branch leaves
    // m_session alone and emits nothing.
    if (answer.is_object() && answer.contains("access_token")) {
        result.session = authSessionFromJson(answer, nowSecs());
        result.user = result.session->user;
        setSession(result.session, AuthEvent::SignedIn);
    } else {
        // Confirmation pending: the answer is the new user itself (older services wrap it in "user").
        const auto user = answer.is_object() ? answer.find("user") : answer.end();
        result.user = authUserFromJson(user != answer.end() && user->is_object() ? *user : answer);
    }
    co_return result;
}

QCoro::Task<AuthSession> AuthClient::refreshSession()
{
    if (!m_session)
        throw sessionMissing();
    const QString usedToken = m_session->refreshToken;
    m_refreshing = true;
    // The failure is held back because m_refreshing must be cleared and refreshSettled emitted on
    // this path too; otherwise callers waiting in ensureFreshSession would never resume.
    std::exception_ptr failure;
    std::optional<AuthSession> refreshed;
    bool refused = false;
    try {
        Json body = Json::object();
        body["refresh_token"] = usedToken.toStdString();
        refreshed = co_await requestSession(QStringLiteral("refresh_token"), std::move(body));
    } catch (const BackendError& error) {
        failure = std::current_exception();
        // Only a 4xx answer is a refusal: 400 ends the session, while 503 or a lost connection
        // keeps it.
        refused = error.httpStatus() >= 400 && error.httpStatus() < 500;
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared before refreshSettled, since a woken waiter tests the flag again and would go back
    // to waiting.
    m_refreshing = false;
    // A sign-out or another sign-in during the refresh wins over its answer.
    const bool stillCurrent = m_session && m_session->refreshToken == usedToken;
    if (failure) {
        if (refused && stillCurrent) {
            qCWarning(lcBackend) << "session refresh refused; signing out locally";
            setSession(std::nullopt, AuthEvent::SignedOut);
        }
        Q_EMIT refreshSettled();
        std::rethrow_exception(failure);
    }
    // The new tokens go in before the signal, so waiters find the later expiry and need no refresh
    // themselves.
    if (stillCurrent)
        setSession(*refreshed, AuthEvent::TokenRefreshed);
    Q_EMIT refreshSettled();
    // A copy: QCoro 0.8 moves from any non-const lvalue given to co_return, and this one is the live session.
    co_return AuthSession(m_session ? *m_session : *refreshed);
}

QCoro::Task<void> AuthClient::ensureFreshSession()
{
    // A loop, because a waiter resumed earlier may already have started the next refresh.
    while (m_refreshing)
        co_await qCoro(this, &AuthClient::refreshSettled);
    // With a margin of 60, a token with 61 seconds left is used as it is and one with 60 is
    // refreshed. A waiter whose shared refresh was refused finds no session and returns here.
    if (!m_session || m_session->expiresAt - nowSecs() > refreshMarginSecs)
        co_return;
    // Copied now because refreshSession can clear m_session while the handler still needs the old
    // expiry.
    const qint64 expiresAt = m_session->expiresAt;
    try {
        co_await refreshSession();
    } catch (const std::exception& error) {
        // Unreachable for the moment: a token that is still valid serves this request.
        if (!isNetworkError(error) || expiresAt <= nowSecs())
            throw;
    }
}

QCoro::Task<void> AuthClient::signOut()
{
    if (m_session) {
        BackendRequest request = authRequest("POST", QStringLiteral("/logout"));
        request.query.append({QStringLiteral("scope"), QStringLiteral("local")});
        request.useSession = false;
        // An explicit bearer keeps send from refreshing an ageing session just to end it.
        request.bearer = m_session->accessToken;
        const BackendReply reply = co_await m_client.send(std::move(request));
        if (!reply.ok() && reply.status != 401 && reply.status != 403 && reply.status != 404)
            throw authError(reply);
    }
    setSession(std::nullopt, AuthEvent::SignedOut);
}

QCoro::Task<AuthUser> AuthClient::fetchUser()
{
    if (!m_session)
        throw sessionMissing();
    const BackendReply reply = co_await m_client.send(authRequest("GET", QStringLiteral("/user")));
    if (!reply.ok())
        throw authError(reply);
    AuthUser user = authUserFromJson(parseAuthAnswer(reply.body));
    // Another account may have signed in during the await, so the id must match. The user is
    // replaced in place without sessionChanged, whereas updateUserMetadata announces its change
    // through setSession.
    if (m_session && m_session->user.id == user.id)
        m_session->user = user;
    co_return user;
}

QCoro::Task<AuthUser> AuthClient::updateUserMetadata(const Json& metadata)
{
    if (!m_session)
        throw sessionMissing();
    Json body = Json::object();
    body["data"] = metadata;
    const BackendReply reply = co_await m_client.send(authRequest("PUT", QStringLiteral("/user"), body));
    if (!reply.ok())
        throw authError(reply);
    AuthUser user = authUserFromJson(parseAuthAnswer(reply.body));
    if (m_session && m_session->user.id == user.id) {
        AuthSession session = *m_session;
        session.user = user;
        setSession(session, AuthEvent::UserUpdated);
    }
    co_return user;
}

QCoro::Task<AuthSession> AuthClient::restoreSession(const QString& serialised)
{
    const QByteArray utf8 = serialised.toUtf8();
    AuthSession session = authSessionFromJson(parseAuthAnswer(utf8), nowSecs());
    if (session.expiresAt - nowSecs() <= refreshMarginSecs) {
        Json body = Json::object();
        body["refresh_token"] = session.refreshToken.toStdString();
        // Recorded before the request: these tokens are not in m_session yet, so redact would miss
        // them in an error text.
        m_pastTokens.append(session.accessToken);
        m_pastTokens.append(session.refreshToken);
        session = co_await requestSession(QStringLiteral("refresh_token"), std::move(body));
    }
    setSession(session, AuthEvent::SignedIn);
    co_return session;
}

void AuthClient::setSession(std::optional<AuthSession> session, AuthEvent event)
{
    // An unchanged access token means the same session with other user data, so no tokens are
    // retired.
    if (m_session && (!session || session->accessToken != m_session->accessToken)) {
        m_pastTokens.append(m_session->accessToken);
        m_pastTokens.append(m_session->refreshToken);
        while (m_pastTokens.size() > pastTokensKept)
            m_pastTokens.removeFirst();
    }
    m_session = std::move(session);
    // Follows the assignment because it reads the new expiry; listeners come last and see session
    // and timer already settled.
    scheduleRefresh();
    Q_EMIT sessionChanged(event, m_session);
}

void AuthClient::dispose()
{
    // Stopping the timer is not enough: a later setSession still calls scheduleRefresh, which this
    // flag turns away.
    m_disposed = true;
    m_refreshTimer.stop();
}

void AuthClient::scheduleRefresh()
{
    m_refreshTimer.stop();
    if (!m_session || m_disposed)
        return;
    // A session with 3600 seconds left gives 3600 - 60 = 3540, a timer of 3,540,000 ms. An expired
    // one gives 0 and fires once the event loop runs; ten hours are cut to six, which also keeps
    // the milliseconds within int.
    const qint64 dueIn = std::clamp<qint64>(m_session->expiresAt - refreshMarginSecs - nowSecs(), 0, longestTimerSecs);
    m_refreshTimer.start(int(dueIn * 1000));
}

void AuthClient::onRefreshTimer()
{
    if (!m_session || m_disposed)
        return;
    // Reached after a capped wait: of ten hours, six have passed and 3 h 59 min remain until the
    // margin, so the timer is armed again.
    if (m_session->expiresAt - refreshMarginSecs > nowSecs()) {
        scheduleRefresh();
        return;
    }
    if (m_refreshing)
        return;
    startDetached(refreshSession(), this, [this](std::exception_ptr error) {
        // An unreachable backend is tried again after 15 seconds; a refusal has already cleared
        // the session in refreshSession.
        if (isNetworkError(error) && m_session && !m_disposed) {
            qCInfo(lcBackend) << "session refresh postponed: backend unreachable";
            m_refreshTimer.start(retryAfterNetworkFailureMs);
        }
    });
}

} // namespace tinctoria
