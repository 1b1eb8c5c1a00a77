#include "SignInGuard.h"

#include <algorithm>
#include <chrono>

namespace tinctoria::localbackend {

namespace {

using namespace std::chrono_literals;

constexpr qint64 knownClientDays = 30;
constexpr int knownClientsPerAccount = 32;

QString pairKey(const QString& client, const QString& account) { return client + u'\n' + account; }

} // namespace

SignInGuard::SignInGuard()
    : m_clientOnAccount({5, 5s, 3600s, true, 24h})
    , m_client({20, 5s, 3600s, false, 24h})
    , m_account({20, 30s, 3600s, false, 24h})
{
}

bool SignInGuard::known(const QString& client, const QString& account, const QDateTime& now)
{
    QMutexLocker lock(&m_mutex);
    const auto clients = m_knownClients.constFind(account);
    if (clients == m_knownClients.constEnd())
        return false;
    const auto found = clients->constFind(client);
    return found != clients->constEnd() && found->addDays(knownClientDays) > now;
}

void SignInGuard::remember(const QString& client, const QString& account, const QDateTime& now)
{
    QMutexLocker lock(&m_mutex);
    QHash<QString, QDateTime>& clients = m_knownClients[account];
    clients.insert(client, now);
    while (clients.size() > knownClientsPerAccount) {
        auto oldest = std::min_element(clients.begin(), clients.end());
        clients.erase(oldest);
    }
}

std::variant<SignInGuard::Attempt, QDateTime> SignInGuard::begin(const QString& client, const QString& account,
                                                                 const QDateTime& now)
{
    Attempt attempt{client, account, !known(client, account, now)};
    const QString pair = pairKey(client, account);
    if (auto until = m_clientOnAccount.begin(pair, now))
        return *until;
    if (auto until = m_client.begin(client, now)) {
        m_clientOnAccount.abandon(pair);
        return *until;
    }
    if (attempt.accountWide) {
        if (auto until = m_account.begin(account, now)) {
            m_clientOnAccount.abandon(pair);
            m_client.abandon(client);
            return *until;
        }
    }
    return attempt;
}

void SignInGuard::end(const Attempt& attempt, bool success, const QDateTime& now)
{
    m_clientOnAccount.end(pairKey(attempt.client, attempt.account), success, now);
    m_client.end(attempt.client, success, now);
    if (attempt.accountWide)
        m_account.end(attempt.account, success, now);
    if (success)
        remember(attempt.client, attempt.account, now);
}

void SignInGuard::abandon(const Attempt& attempt)
{
    m_clientOnAccount.abandon(pairKey(attempt.client, attempt.account));
    m_client.abandon(attempt.client);
    if (attempt.accountWide)
        m_account.abandon(attempt.account);
}

} // namespace tinctoria::localbackend
