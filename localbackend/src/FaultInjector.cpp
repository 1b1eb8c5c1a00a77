/*
 * Holds armed faults under a mutex; take() hands out the earliest one whose prefix fits the path
 * and drops it once its count is used up.
 */
#include "FaultInjector.h"

namespace tinctoria::localbackend {

void FaultInjector::arm(const Fault& fault)
{
    QMutexLocker lock(&m_mutex);
    if (fault.count > 0)
        m_faults.append(fault);
}

void FaultInjector::clear()
{
    QMutexLocker lock(&m_mutex);
    m_faults.clear();
}

std::optional<FaultInjector::Fault> FaultInjector::take(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault& fault = m_faults[i];
        if (!path.startsWith(fault.pathPrefix))
            continue;
        // Copied first, because removeAt() invalidates the reference.
        const Fault taken = fault;
        if (--fault.count <= 0)
            m_faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

} // namespace tinctoria::localbackend
