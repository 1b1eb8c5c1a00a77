#pragma once

#include "AttemptThrottle.h"

#include <QDateTime>
#include <QString>

#include <variant>

namespace tinctoria::localbackend {

// Limits the guessing of invitation codes by the code and across all codes, never by the client's address (on one
// machine every local client is 127.0.0.1, and an attacker has many addresses):
//   * one code: 5 free failures, then 5 s, 10 s, … up to an hour between tries;
//   * all codes together: 50 free failures, then waits of 1 s growing to a minute, forgotten after an hour without
//     a failure. A search of the 34^10 codes spread over any number of clients gets about a guess a minute.
// A success clears its own code only.
class InviteCodeGuard {
public:
    struct Attempt {
        QString code;
    };

    InviteCodeGuard();

    // The attempt when it may run now, or the moment it may.
    std::variant<Attempt, QDateTime> begin(const QString& code, const QDateTime& now);
    void end(const Attempt& attempt, bool success, const QDateTime& now);
    void abandon(const Attempt& attempt);

private:
    AttemptThrottle m_code;
    AttemptThrottle m_allCodes;
};

} // namespace tinctoria::localbackend
