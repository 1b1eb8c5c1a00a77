#pragma once

#include "AttemptThrottle.h"

#include <QDateTime>
#include <QString>

#include <variant>

namespace tinctoria::localbackend {

// Limits password guessing per account and client address together: 5 free failures, then 5 s, 10 s, 20 s, … up to
// an hour between tries, forgotten after a day without one. A client waiting is refused even with the right
// password, but nobody else is held by it: the account's owner signs in from any other address, and other accounts
// sign in from the same one, which on one machine (where every local client is 127.0.0.1) is everybody.
class SignInGuard {
public:
    struct Attempt {
        QString client;
        QString account;
    };

    SignInGuard();

    // The attempt when it may run now, or the moment it may.
    std::variant<Attempt, QDateTime> begin(const QString& client, const QString& account, const QDateTime& now);
    void end(const Attempt& attempt, bool success, const QDateTime& now);
    void abandon(const Attempt& attempt);

private:
    AttemptThrottle m_clientOnAccount;
};

} // namespace tinctoria::localbackend
