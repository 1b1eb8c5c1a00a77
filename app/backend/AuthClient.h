#pragma once

#include "backend/AuthSession.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <optional>

namespace tinctoria {

class BackendClient;

enum class AuthEvent { InitialSession, SignedIn, SignedOut, TokenRefreshed, UserUpdated };

// Password sign-in, sign-up, refresh, sign-out and the current user of the authentication service ("/auth/v1").
// Holds the one session of the process, refreshes it before it expires (a timer, and before any request that
// would carry a token about to expire) and reports every change through sessionChanged.
class AuthClient : public QObject {
    Q_OBJECT
public:
    struct SignUpResult {
        // None when the address has to be confirmed before the first sign-in.
        std::optional<AuthSession> session;
        AuthUser user;
    };

    explicit AuthClient(BackendClient& client);

    bool hasSession() const noexcept { return m_session.has_value(); }
    const std::optional<AuthSession>& session() const noexcept { return m_session; }
    std::optional<AuthUser> currentUser() const;
    // Empty without a session.
    QString accessToken() const;

    QCoro::Task<AuthSession> signInWithPassword(const QString& email, const QString& password);
    // Metadata is sent only when it is a non-empty map.
    QCoro::Task<SignUpResult> signUp(const QString& email, const QString& password,
                                     const nlohmann::ordered_json& metadata = nlohmann::ordered_json::object());
    // A refused refresh ends the session (signed-out event) and throws the auth error; a network failure keeps
    // the session for a later attempt.
    QCoro::Task<AuthSession> refreshSession();
    // Ends the session on this device only. Refusals meaning the session is already gone still sign out locally;
    // other failures leave the session in place and reach the caller.
    QCoro::Task<void> signOut();
    // The user as the service knows it now; updates the session's copy.
    QCoro::Task<AuthUser> fetchUser();
    QCoro::Task<AuthUser> updateUserMetadata(const nlohmann::ordered_json& metadata);
    // Takes a session saved earlier (its JSON text) and makes it current, refreshing it when it has expired or is
    // about to. Throws (FormatError, auth or network error) when it cannot be used; nothing changes then.
    QCoro::Task<AuthSession> restoreSession(const QString& serialised);

    // Refreshes the session when it expires within the margin; concurrent callers share one refresh.
    QCoro::Task<void> ensureFreshSession();

    // No more refreshes on the timer from here on; the session itself stays.
    void dispose();
    bool isRefreshScheduled() const { return m_refreshTimer.isActive(); }

    // Every token of this process that still may appear in a text, for the client's redaction.
    QStringList secrets() const;

    static constexpr qint64 refreshMarginSecs = 60;

Q_SIGNALS:
    void sessionChanged(tinctoria::AuthEvent event, const std::optional<tinctoria::AuthSession>& session);
    void refreshSettled();

private:
    QCoro::Task<AuthSession> requestSession(QString grantType, nlohmann::ordered_json body);
    void setSession(std::optional<AuthSession> session, AuthEvent event);
    void scheduleRefresh();
    void onRefreshTimer();
    qint64 nowSecs() const;

    BackendClient& m_client;
    std::optional<AuthSession> m_session;
    QStringList m_pastTokens;
    QTimer m_refreshTimer;
    bool m_refreshing = false;
    bool m_disposed = false;
};

} // namespace tinctoria
