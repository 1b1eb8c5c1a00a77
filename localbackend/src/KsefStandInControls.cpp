#include "KsefStandInControls.h"

namespace tinctoria::localbackend {

KsefStandInControls::Settings KsefStandInControls::settings() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings;
}

void KsefStandInControls::setSettings(const Settings& settings)
{
    QMutexLocker lock(&m_mutex);
    m_settings = settings;
}

void KsefStandInControls::limitNext(const RateLimit& limit)
{
    QMutexLocker lock(&m_mutex);
    m_rateLimit = limit;
}

std::optional<KsefStandInControls::RateLimit> KsefStandInControls::takeRateLimit()
{
    QMutexLocker lock(&m_mutex);
    if (m_rateLimit.count <= 0)
        return std::nullopt;
    --m_rateLimit.count;
    // The copy carries the count left after this call: a limit of 2 returns 1, then 0, then none.
    return m_rateLimit;
}

void KsefStandInControls::rejectNext(const Rejection& rejection)
{
    QMutexLocker lock(&m_mutex);
    m_rejection = rejection;
}

std::optional<QString> KsefStandInControls::takeRejection()
{
    QMutexLocker lock(&m_mutex);
    if (m_rejection.count <= 0)
        return std::nullopt;
    --m_rejection.count;
    return m_rejection.detail;
}

void KsefStandInControls::reset()
{
    // One lock covers all three, so no reader meets a half-reset state.
    QMutexLocker lock(&m_mutex);
    m_settings = Settings();
    m_rateLimit = RateLimit();
    m_rejection = Rejection();
}

} // namespace tinctoria::localbackend
