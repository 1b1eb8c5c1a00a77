/*
 * Merges bursts of changes into one signal through a zero-interval single-shot timer.
 */
#include "store/StoreBase.h"

namespace tinctoria {

StoreBase::StoreBase(QObject* parent)
    : QObject(parent)
{
    m_notifyTimer.setSingleShot(true);
    m_notifyTimer.setInterval(0);
    connect(&m_notifyTimer, &QTimer::timeout, this, [this] {
        if (!m_disposed)
            Q_EMIT changed();
    });
}

StoreBase::~StoreBase() = default;

void StoreBase::notify()
{
    if (m_disposed)
        return;
    ++m_revision;
    if (!m_notifyTimer.isActive())
        m_notifyTimer.start();
}

void StoreBase::dispose()
{
    if (m_disposed)
        return;
    // Set before the clean-up, so a notify() made from disposeResources() does nothing and a
    // nested dispose() returns at once.
    m_disposed = true;
    m_notifyTimer.stop();
    disposeResources();
    disconnect(this, &StoreBase::changed, nullptr, nullptr);
}

} // namespace tinctoria
