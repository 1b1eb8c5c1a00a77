/*
 * Slows down repeated sign-in attempts, tracked per client and account together. begin() yields
 * either an attempt or the time until which it is refused; the caller hands that attempt back to
 * end() or abandon().
 */
#include "SignInGuard.h"

#include <chrono>

namespace tinctoria::localbackend {

namespace {

using namespace std::chrono_literals;

// The line break keeps pairs apart: "ab" with "c" differs from "a" with "bc".
QString pairKey(const SignInGuard::Attempt& attempt) { return attempt.client + u'\n' + attempt.account; }

} // namespace

SignInGuard::SignInGuard()
    : m_clientOnAccount({5, 5s, 3600s, true, 24h})
{
}

std::variant<SignInGuard::Attempt, QDateTime> SignInGuard::begin(const QString& client, const QString& account,
                                                                 const QDateTime& now)
{
    const Attempt attempt{client, account};
    if (auto until = m_clientOnAccount.begin(pairKey(attempt), now))
        return *until;
    return attempt;
}

void SignInGuard::end(const Attempt& attempt, bool success, const QDateTime& now)
{
    m_clientOnAccount.end(pairKey(attempt), success, now);
}

void SignInGuard::abandon(const Attempt& attempt) { m_clientOnAccount.abandon(pairKey(attempt)); }

} // namespace tinctoria::localbackend
