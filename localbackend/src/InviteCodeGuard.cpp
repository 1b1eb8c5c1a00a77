/*
 * Puts each try of an invitation code through two throttles, one keyed by the code and one shared
 * by all codes. An Attempt from begin() has to be closed with either end() or abandon(), which
 * report to both.
 */
#include "InviteCodeGuard.h"

#include <chrono>

namespace tinctoria::localbackend {

namespace {

using namespace std::chrono_literals;

// The one key of the throttle over all codes.
const QString allCodes = QStringLiteral("*");

} // namespace

InviteCodeGuard::InviteCodeGuard()
    : m_code({5, 5s, 3600s, true, 24h})
    , m_allCodes({50, 1s, 60s, false, 1h})
{
}

std::variant<InviteCodeGuard::Attempt, QDateTime> InviteCodeGuard::begin(const QString& code, const QDateTime& now)
{
    if (auto until = m_code.begin(code, now))
        return *until;
    if (auto until = m_allCodes.begin(allCodes, now)) {
        // The code's own throttle has already admitted this try, so it is withdrawn; otherwise it
        // would stay open without an Attempt to close it.
        m_code.abandon(code);
        return *until;
    }
    return Attempt{code};
}

void InviteCodeGuard::end(const Attempt& attempt, bool success, const QDateTime& now)
{
    m_code.end(attempt.code, success, now);
    m_allCodes.end(allCodes, success, now);
}

void InviteCodeGuard::abandon(const Attempt& attempt)
{
    m_code.abandon(attempt.code);
    m_allCodes.abandon(allCodes);
}

} // namespace tinctoria::localbackend
