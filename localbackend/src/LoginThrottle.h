#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace tinctoria::localbackend {

// Failed password attempts per account. Worker passwords end in a six-digit PIN, so without a limit the PIN could
// be found by trying; after `maxFailures` failures within `window` the account refuses sign-ins (even correct ones)
// until the window has passed since the oldest of those failures.
class LoginThrottle {
public:
    LoginThrottle(int maxFailures, std::chrono::seconds window);

    // The moment sign-ins are allowed again, or none when they are allowed now.
    std::optional<QDateTime> lockedUntil(const QString& account, const QDateTime& now);
    void recordFailure(const QString& account, const QDateTime& now);
    void recordSuccess(const QString& account);

private:
    void forgetOld(QList<QDateTime>& failures, const QDateTime& now) const;

    int m_maxFailures;
    std::chrono::seconds m_window;
    QHash<QString, QList<QDateTime>> m_failures;
};

} // namespace tinctoria::localbackend
