/*
 * Counts recent password failures per account in memory, under the lower-cased name, so changing
 * the case of letters does not start a new count. Old entries are dropped whenever an account is
 * looked at, and a success clears its list.
 */
#include "LoginThrottle.h"

namespace tinctoria::localbackend {

LoginThrottle::LoginThrottle(int maxFailures, std::chrono::seconds window)
    : m_maxFailures(maxFailures)
    , m_window(window)
{
}

void LoginThrottle::forgetOld(QList<QDateTime>& failures, const QDateTime& now) const
{
    const QDateTime oldest = now.addSecs(-m_window.count());
    failures.removeIf([&](const QDateTime& moment) { return moment <= oldest; });
}

std::optional<QDateTime> LoginThrottle::lockedUntil(const QString& account, const QDateTime& now)
{
    auto found = m_failures.find(account.toLower());
    if (found == m_failures.end())
        return std::nullopt;
    forgetOld(*found, now);
    if (found->size() < m_maxFailures)
        return std::nullopt;
    // With a maximum of 5, a window of 60 s and failures at seconds 0 to 5, index 1 is taken: at
    // second 61 four failures remain.
    return found->at(found->size() - m_maxFailures).addSecs(m_window.count());
}

void LoginThrottle::recordFailure(const QString& account, const QDateTime& now)
{
    QList<QDateTime>& failures = m_failures[account.toLower()];
    forgetOld(failures, now);
    failures.append(now);
}

void LoginThrottle::recordSuccess(const QString& account)
{
    m_failures.remove(account.toLower());
}

} // namespace tinctoria::localbackend
