// The pending queue: the offline-first write entry, the exclusive-operation chain and the drain.

#include "store/AppStore.h"

#include "base/Ids.h"
#include "backend/NetworkErrors.h"
#include "base/Clock.h"
#include "sync/FileError.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace tinctoria {

const QString AppStore::queuedChangesNotice =
    QStringLiteral("Zmiany zapisane na urządzeniu — oczekują na synchronizację.");

namespace {

QCoro::Task<void> nothingToDo()
{
    co_return;
}

// A failed write of one of our files, as opposed to a refusal from the server: the change it belongs to is kept.
bool isFileSystemError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FileError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void AppStore::removePendingOperation(const QString& id)
{
    m_pendingOperations.removeIf([&id](const PendingOperation& entry) { return entry.id == id; });
}

QCoro::Task<void> AppStore::runExclusive(std::function<QCoro::Task<void>()> action)
{
    QCoro::Task<void> turn = m_operationChain.run(std::move(action));
    co_await std::move(turn);
}

QCoro::Task<bool> AppStore::queueOperation(QString type, Json payload, std::function<QCoro::Task<void>()> send)
{
    // The counter moves before anything is scheduled and again once the change has settled, so a refresh that read
    // while the change was in progress sees it moved and drops what it read.
    ++m_changeCounter;
    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    bool sent = false;
    // GCC 12 destroys a lambda written inside a co_await expression twice; the body is named first for that reason.
    auto body = [self, type = std::move(type), payload = std::move(payload),
                 send = std::move(send)]() -> QCoro::Task<bool> {
        if (!self)
            throw StateError(QStringLiteral("Magazyn danych został zamknięty."));
        PendingOperation entry;
        entry.id = generateUuid();
        entry.type = type;
        entry.payload = copyOperationPayload(payload);
        entry.createdAt = Clock::nowUtc();
        return self->runQueuedWrite(std::move(entry), send);
    };
    try {
        QCoro::Task<bool> turn = m_operationChain.run(std::move(body));
        sent = co_await std::move(turn);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        ++m_changeCounter;
    if (failure)
        std::rethrow_exception(failure);
    co_return sent;
}

QCoro::Task<bool> AppStore::runQueuedWrite(PendingOperation entry, std::function<QCoro::Task<void>()> send)
{
    QPointer<AppStore> self(this);
    const bool olderWaiting = !m_pendingOperations.isEmpty();
    m_pendingOperations.append(entry);

    std::exception_ptr failure;
    co_await saveLocalDataCatching(failure);
    if (!self)
        co_return false;
    if (failure) {
        // Not recorded anywhere: the file still holds the queue as it was.
        removePendingOperation(entry.id);
        std::rethrow_exception(failure);
    }

    // An older change must reach the server first; without a session nothing can be sent.
    if (olderWaiting || !hasSession()) {
        m_syncStatus = queuedChangesNotice;
        co_return false;
    }

    try {
        co_await send();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (!failure) {
        removePendingOperation(entry.id);
        co_await saveLocalDataCatching(failure);
        if (!self)
            co_return false;
        if (!failure)
            co_return true;
        // The file still lists the entry; keep it in memory too, first in line, so the replay sends it again.
        m_pendingOperations.prepend(entry);
    }

    if (isNetworkError(failure)) {
        m_syncStatus = queuedChangesNotice;
        co_return false;
    }
    if (isFileSystemError(failure))
        std::rethrow_exception(failure);

    // The server refused the change: it leaves the queue for good and the caller learns why.
    removePendingOperation(entry.id);
    co_await saveLocalData();
    std::rethrow_exception(failure);
}

QCoro::Task<void> AppStore::flushPendingOperations()
{
    QPointer<AppStore> self(this);
    std::function<QCoro::Task<void>()> drain = [self]() -> QCoro::Task<void> {
        if (!self)
            return nothingToDo();
        return self->drainPendingOperations();
    };
    QCoro::Task<void> turn = runExclusive(std::move(drain));
    co_await std::move(turn);
}

QCoro::Task<void> AppStore::drainPendingOperations()
{
    QPointer<AppStore> self(this);
    // The length is tested before every pass, so entries appended meanwhile are replayed by this same drain.
    while (self && !m_disposed && !m_pendingOperations.isEmpty()) {
        const PendingOperation head = m_pendingOperations.first();
        // A failed replay ends the drain with its error; the entry stays at the front and nothing is saved.
        co_await replayOperation(head);
        if (!self)
            co_return;
        if (!m_pendingOperations.isEmpty() && m_pendingOperations.first().id == head.id)
            m_pendingOperations.removeFirst();
        else
            removePendingOperation(head.id);

        std::exception_ptr failure;
        co_await saveLocalDataCatching(failure);
        if (!self)
            co_return;
        if (failure) {
            m_pendingOperations.prepend(head);
            std::rethrow_exception(failure);
        }
    }
}

} // namespace tinctoria
