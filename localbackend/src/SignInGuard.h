#pragma once

#include "AttemptThrottle.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>
#include <variant>

namespace tinctoria::localbackend {

// Limits password guessing without locking anyone out of their own account:
//   * a client (network address) on one account: 5 free failures, then 5 s, 10 s, 20 s, … up to an hour between
//     tries;
//   * a client on all accounts together: 20 free failures, then the same growing waits;
//   * an account, from all clients that have not signed in to it before: 20 free failures, then 30 s, 1 min, 2 min,
//     … up to an hour.
// A client waiting is refused even with the right password, but only that client: the account's owner signs in
// from any other address, and from an address they signed in from before even while the account is being attacked.
// Failures are forgotten after a day without one. Six-digit worker PINs: past the free attempts an account takes one
// guess an hour, so an attacker gets at most about 30 guesses a day however many addresses they use; half of the
// million PINs take over 40 years.
class SignInGuard {
public:
    struct Attempt {
        QString client;
        QString account;
        bool accountWide = false;
    };

    SignInGuard();

    // The attempt when it may run now, or the moment it may.
    std::variant<Attempt, QDateTime> begin(const QString& client, const QString& account, const QDateTime& now);
    void end(const Attempt& attempt, bool success, const QDateTime& now);
    void abandon(const Attempt& attempt);

private:
    bool known(const QString& client, const QString& account, const QDateTime& now);
    void remember(const QString& client, const QString& account, const QDateTime& now);

    AttemptThrottle m_clientOnAccount;
    AttemptThrottle m_client;
    AttemptThrottle m_account;
    QMutex m_mutex;
    // Per account, the clients that signed in to it and when they last did.
    QHash<QString, QHash<QString, QDateTime>> m_knownClients;
};

} // namespace tinctoria::localbackend
