#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

#include <chrono>
#include <optional>

namespace tinctoria::localbackend {

// Failed attempts per key (a client, an account, a client on one account) with growing delays: the first
// `freeFailures` failures cost nothing; from then on each failure makes the key wait, counted from that failure,
// `firstDelay`, then twice as long after the next one, and so on up to `maxDelay`. Attempts under way count as failures
// until they end, so parallel requests cannot slip past the limit. Used from every request thread.
class AttemptThrottle {
public:
    struct Policy {
        int freeFailures = 5;
        std::chrono::seconds firstDelay{1};
        std::chrono::seconds maxDelay{3600};
        // Whether a success clears the key's failures.
        bool successClears = true;
        // Failures are forgotten once the key has been quiet this long.
        std::chrono::seconds forgetAfter{24 * 3600};
    };

    explicit AttemptThrottle(Policy policy);

    // None when an attempt may run now (it is then counted as under way), else the moment it may.
    std::optional<QDateTime> begin(const QString& key, const QDateTime& now);
    // Ends an attempt begun with begin().
    void end(const QString& key, bool success, const QDateTime& now);
    // Ends an attempt that was neither a success nor a failure (the request failed for another reason).
    void abandon(const QString& key);
    // Whether the key is waiting now (no attempt would be allowed), without starting one.
    bool waiting(const QString& key, const QDateTime& now);

    // The wait after `failures` failures (0 while they are free).
    std::chrono::seconds delayAfter(int failures) const;

private:
    struct Entry {
        int failures = 0;
        int underWay = 0;
        QDateTime lastFailure;
    };

    std::optional<QDateTime> blockedUntil(const Entry& entry, const QDateTime& now) const;
    void forgetQuietKeys(const QDateTime& now);

    Policy m_policy;
    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
    int m_operations = 0;
};

} // namespace tinctoria::localbackend
