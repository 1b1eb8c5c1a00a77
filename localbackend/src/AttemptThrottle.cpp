/*
 * Limits attempts per key through a begin/end protocol: when begin() returns none, the caller owes
 * exactly one end() or abandon(), or the key stays counted as busy. Callers pass in the time, and
 * one mutex guards the entries. The private helpers expect it to be held already, while
 * delayAfter() reads only the fixed policy and needs no lock.
 */
#include "AttemptThrottle.h"

#include <algorithm>

namespace tinctoria::localbackend {

AttemptThrottle::AttemptThrottle(Policy policy)
    : m_policy(policy)
{
}

std::chrono::seconds AttemptThrottle::delayAfter(int failures) const
{
    // With the default policy, 4 failures give no wait, 5 give 1 s, 8 give 8 s, and 17 would give
    // 4096 s but are capped at 3600 s.
    const int over = failures - m_policy.freeFailures;
    if (over < 0)
        return std::chrono::seconds(0);
    // Doubling stops long before it could overflow: 2^20 s is past any sensible maximum.
    const qint64 factor = qint64(1) << std::min(over, 20);
    return std::min(m_policy.maxDelay, std::chrono::seconds(m_policy.firstDelay.count() * factor));
}

std::optional<QDateTime> AttemptThrottle::blockedUntil(const Entry& entry, const QDateTime& now) const
{
    const int counted = entry.failures + entry.underWay;
    if (counted < m_policy.freeFailures)
        return std::nullopt;
    // Past the free failures, only one attempt at a time, and only once the delay of the last failure has passed.
    const QDateTime allowed =
        entry.lastFailure.isValid() ? entry.lastFailure.addSecs(delayAfter(entry.failures).count()) : now;
    // When the running attempt will end is unknown, so the caller is told to wait at least one
    // second. For example, 3 failures and 2 attempts under way already reach the default limit of
    // 5.
    if (entry.underWay > 0)
        return std::max(allowed, now.addSecs(1));
    if (allowed > now)
        return allowed;
    return std::nullopt;
}

std::optional<QDateTime> AttemptThrottle::begin(const QString& key, const QDateTime& now)
{
    QMutexLocker lock(&m_mutex);
    // Runs before the reference below is taken, since removing entries from the hash could
    // invalidate it.
    forgetQuietKeys(now);
    Entry& entry = m_entries[key];
    // The sweep above is rare, so an expired key is also reset here. A key with an attempt under
    // way is kept, or its count would be lost.
    if (entry.underWay == 0 && entry.lastFailure.isValid()
        && entry.lastFailure.addSecs(m_policy.forgetAfter.count()) < now) {
        entry = Entry();
    }
    if (auto until = blockedUntil(entry, now))
        return until;
    ++entry.underWay;
    return std::nullopt;
}

void AttemptThrottle::end(const QString& key, bool success, const QDateTime& now)
{
    QMutexLocker lock(&m_mutex);
    Entry& entry = m_entries[key];
    entry.underWay = std::max(0, entry.underWay - 1);
    if (success) {
        if (m_policy.successClears) {
            entry.failures = 0;
            entry.lastFailure = QDateTime();
        }
    } else {
        ++entry.failures;
        entry.lastFailure = now;
    }
    // A key with nothing to remember is dropped, which keeps the hash small; the reference is not
    // used after this.
    if (entry.failures == 0 && entry.underWay == 0)
        m_entries.remove(key);
}

void AttemptThrottle::abandon(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return;
    found->underWay = std::max(0, found->underWay - 1);
    if (found->failures == 0 && found->underWay == 0)
        m_entries.erase(found);
}

bool AttemptThrottle::waiting(const QString& key, const QDateTime& now)
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_entries.constFind(key);
    return found != m_entries.constEnd() && blockedUntil(*found, now).has_value();
}

void AttemptThrottle::forgetQuietKeys(const QDateTime& now)
{
    // Only every 1024th begin() pays for a walk over the whole hash.
    if (++m_operations % 1024 != 0)
        return;
    const QDateTime oldest = now.addSecs(-m_policy.forgetAfter.count());
    m_entries.removeIf([&](const QHash<QString, Entry>::iterator& entry) {
        return entry->underWay == 0 && entry->lastFailure.isValid() && entry->lastFailure < oldest;
    });
}

} // namespace tinctoria::localbackend
