#pragma once

#include "Caller.h"
#include "Database.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "Jwt.h"
#include "ServerSettings.h"
#include "SignInGuard.h"

namespace tinctoria::localbackend {

// "/auth/v1": accounts with bcrypt hashes in auth.users, password and refresh-token sign-in, sign-up, sign-out and
// the current user, answering in the authentication service's wire format. Also reads the caller of any request
// from its access token.
class AuthService {
public:
    struct CallerResult {
        Caller caller;
        Jwt::Problem problem = Jwt::Problem::None;
        // The token is sound but names a session that has ended (signed out, ended by a reused refresh token or by
        // a password change): it is refused like an invalid one, and `caller` is anonymous.
        bool sessionEnded = false;
    };

    AuthService(Database& database, const ServerSettings& settings, SignInGuard& signIns, AttemptThrottle& signUps);

    HttpResponse handle(const HttpRequest& request);
    // Who sent the request: the claims of its access token, checked against the live sessions when the token names
    // one (the tokens this service issues always do).
    CallerResult callerOf(const HttpRequest& request) const;
    QString issuer() const;

    // {"code": status, "error_code": …, "msg": …}
    static HttpResponse error(int status, const QString& errorCode, const QString& message);

private:
    HttpResponse signUp(const HttpRequest& request);
    HttpResponse passwordGrant(const HttpRequest& request);
    HttpResponse refreshGrant(const HttpRequest& request);
    HttpResponse logout(const HttpRequest& request);
    HttpResponse currentUser(const HttpRequest& request);
    HttpResponse updateUser(const HttpRequest& request);

    // The signed-in caller with a live session, or the refusal to answer with.
    std::variant<Caller, HttpResponse> requireSession(const HttpRequest& request);
    bool sessionIsLive(const QString& userId, const QString& sessionId) const;
    nlohmann::ordered_json userJson(const QString& userId);
    // Stores a new refresh token for the session and builds the session answer.
    nlohmann::ordered_json issueSession(const QString& userId, const QString& sessionId);

    Database& m_database;
    const ServerSettings& m_settings;
    SignInGuard& m_signIns;
    // Sign-ups per client address.
    AttemptThrottle& m_signUps;
};

} // namespace tinctoria::localbackend
