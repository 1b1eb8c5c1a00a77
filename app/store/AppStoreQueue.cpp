// The pending queue: the offline-first write of a change, and the drain that replays what waits.

#include "store/AppStore.h"

#include "backend/NetworkErrors.h"
#include "base/Clock.h"
#include "base/Ids.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <exception>
#include <utility>

namespace tinctoria {

const QString AppStore::queuedChangesNotice =
    QStringLiteral("Zmiany zapisane na urządzeniu — oczekują na synchronizację.");

void AppStore::removePendingOperation(const QString& id)
{
    m_data.pendingOperations.removeIf([&id](const PendingOperation& entry) { return entry.id == id; });
}

QCoro::Task<bool> AppStore::queueOperation(QString type, Json payload)
{
    QList<NewOperation> operations{{std::move(type), std::move(payload)}};
    QCoro::Task<bool> queued = queueChange(std::move(operations), {});
    co_return co_await std::move(queued);
}

QCoro::Task<bool> AppStore::queueChange(QList<NewOperation> operations, std::function<void()> applyLocally,
                                        std::function<void()> undoLocally)
{
    std::function<void(bool)> apply;
    if (applyLocally)
        apply = [applyLocally = std::move(applyLocally)](bool) { applyLocally(); };
    QCoro::Task<bool> queued =
        queueChangeReportingSent(std::move(operations), std::move(apply), std::move(undoLocally));
    co_return co_await std::move(queued);
}

QCoro::Task<bool> AppStore::queueChangeReportingSent(QList<NewOperation> operations,
                                                     std::function<void(bool sent)> applyLocally,
                                                     std::function<void()> undoLocally)
{
    // The counter moves before anything is scheduled and again once the change has settled, so a refresh that read
    // while the change was in progress sees it moved and drops what it read.
    ++m_changeCounter;
    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    bool sent = false;
    try {
        QList<QueuedEntry> entries;
        for (NewOperation& operation : operations) {
            QueuedEntry queued;
            queued.entry.id = generateUuid();
            queued.entry.type = std::move(operation.type);
            queued.entry.payload = operation.payloadCopied ? std::move(operation.payload)
                                                           : copyOperationPayload(std::move(operation.payload));
            queued.entry.createdAt = Clock::nowUtc();
            queued.send = operation.send;
            entries.append(std::move(queued));
        }
        QCoro::Task<bool> turn = runInTurn(m_operationChain, &AppStore::writeChange, std::move(entries),
                                           std::move(applyLocally), std::move(undoLocally));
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

QCoro::Task<bool> AppStore::writeChange(QList<QueuedEntry> entries, std::function<void(bool sent)> applyLocally,
                                        std::function<void()> undoLocally)
{
    QPointer<AppStore> self(this);
    // An older change must reach the server first; without a session nothing can be sent.
    const bool mustWait = !m_data.pendingOperations.isEmpty() || !hasSession();
    // Nothing of it leaves before the write, so the change and its operations can go to the file in one write: a
    // large change (a restored backup) is not written twice.
    const bool writeOnce = mustWait && applyLocally && undoLocally;
    QSet<QString> ids;
    ids.reserve(entries.size());
    for (const QueuedEntry& queued : std::as_const(entries)) {
        m_data.pendingOperations.append(queued.entry);
        ids.insert(queued.entry.id);
    }
    // One pass over the queue, however many entries the change has.
    const auto dropEntries = [this, &ids] {
        m_data.pendingOperations.removeIf([&ids](const PendingOperation& entry) { return ids.contains(entry.id); });
    };
    if (writeOnce) {
        applyLocally(false);
        ++m_localApplies;
    }

    std::exception_ptr failure = (co_await saveLocalDataCatching()).failure;
    if (!self)
        co_return false;
    if (failure) {
        // Not recorded anywhere: the file still holds the queue as it was.
        dropEntries();
        if (writeOnce)
            undoLocally();
        std::rethrow_exception(failure);
    }
    if (writeOnce) {
        m_syncStatus = queuedChangesNotice;
        co_return false;
    }

    qsizetype sent = 0;
    if (mustWait) {
        m_syncStatus = queuedChangesNotice;
    } else {
        for (const QueuedEntry& queued : std::as_const(entries)) {
            try {
                QCoro::Task<void> request =
                    queued.send ? (this->*queued.send)(queued.entry.payload) : sendOperation(queued.entry);
                co_await std::move(request);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!self)
                co_return false;
            if (failure)
                break;
            removePendingOperation(queued.entry.id);
            ++sent;
        }
    }

    if (failure && !isNetworkError(failure)) {
        // The server refused the change: all of it leaves the queue for good and the caller learns why.
        dropEntries();
        QCoro::Task<void> save = saveLocalData();
        co_await std::move(save);
        std::rethrow_exception(failure);
    }

    // Sent, or kept for the replay: the change is the store's now.
    if (failure)
        m_syncStatus = queuedChangesNotice;
    const bool sentNow = !mustWait && !failure;
    if (applyLocally)
        applyLocally(sentNow);
    // A refresh that began reading before the server took this change must not lay what it read over it. The change
    // counter moves again only once the save below has ended: too late for a refresh whose reads end meanwhile.
    ++m_localApplies;
    const std::exception_ptr saveFailure = (co_await saveLocalDataCatching()).failure;
    if (!self)
        co_return false;
    if (saveFailure) {
        // The file still lists what was sent; keep it in memory too, first in line, so the replay sends it again.
        for (qsizetype i = sent - 1; i >= 0; --i)
            m_data.pendingOperations.prepend(entries.at(i).entry);
        std::rethrow_exception(saveFailure);
    }
    co_return sentNow;
}

QCoro::Task<void> AppStore::flushPendingOperations()
{
    QCoro::Task<void> turn = runInTurn(m_operationChain, &AppStore::drainInTurn);
    co_await std::move(turn);
}

QCoro::Task<void> AppStore::drainInTurn()
{
    QPointer<AppStore> self(this);
    const QList<PendingOperation> before = m_data.pendingOperations;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> drain = drainPendingOperations();
        co_await std::move(drain);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (m_unsavedChanges) {
        const std::exception_ptr saveFailure = (co_await saveLocalDataCatching()).failure;
        if (!self)
            co_return;
        if (saveFailure) {
            // The file still lists the replayed entries: they go back to the front and are replayed again.
            QList<PendingOperation> replayed;
            for (const PendingOperation& entry : before) {
                const bool stillQueued =
                    std::any_of(m_data.pendingOperations.cbegin(), m_data.pendingOperations.cend(),
                                [&entry](const PendingOperation& queued) { return queued.id == entry.id; });
                if (!stillQueued)
                    replayed.append(entry);
            }
            m_data.pendingOperations = replayed + m_data.pendingOperations;
            std::rethrow_exception(saveFailure);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> AppStore::drainPendingOperations()
{
    QPointer<AppStore> self(this);
    // The length is tested before every pass, so entries appended meanwhile are replayed by this same drain.
    while (self && !isDisposed() && !m_data.pendingOperations.isEmpty()) {
        const PendingOperation head = m_data.pendingOperations.first();
        // A failed replay ends the drain with its error; the entry stays at the front.
        QCoro::Task<void> replay = sendOperation(head);
        co_await std::move(replay);
        if (!self)
            co_return;
        if (!m_data.pendingOperations.isEmpty() && m_data.pendingOperations.first().id == head.id)
            m_data.pendingOperations.removeFirst();
        else
            removePendingOperation(head.id);
        // Saved once by the caller, after the drain.
        m_unsavedChanges = true;
    }
}

} // namespace tinctoria
