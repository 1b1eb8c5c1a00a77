// The store's face of its pending queue (PendingQueue): the write entry and the drain, as callers know them.

#include "store/AppStore.h"

#include "store/PendingQueue.h"

#include <utility>

namespace tinctoria {

const QString AppStore::queuedChangesNotice =
    QStringLiteral("Zmiany zapisane na urządzeniu — oczekują na synchronizację.");

qint64 AppStore::changeCounter() const noexcept { return m_queue->changeCounter(); }

QCoro::Task<bool> AppStore::queueOperation(QString type, Json payload)
{
    QList<NewOperation> operations{{std::move(type), std::move(payload)}};
    QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), {});
    co_return co_await std::move(queued);
}

QCoro::Task<void> AppStore::flushPendingOperations()
{
    QCoro::Task<void> flushed = m_queue->flush();
    co_await std::move(flushed);
}

} // namespace tinctoria
