// The pending queue: the offline-first write of a change, the table of what each type sends, and the drain that
// replays what waits.

#include "store/PendingQueue.h"

#include "backend/BackendClient.h"
#include "backend/NetworkErrors.h"
#include "backend/RestQuery.h"
#include "base/Clock.h"
#include "base/Ids.h"
#include "store/AppStore.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tinctoria {

// ---- the context of a send ------------------------------------------------------------------------------------

OperationContext::OperationContext(AppStore& store, WorkshopData& workshop)
    : m_store(&store)
    , m_workshop(&workshop)
{
}

bool OperationContext::isAlive() const { return !m_store.isNull(); }

bool OperationContext::isOpen() const { return m_store && !m_store->isDisposed(); }

AppStore& OperationContext::store() const { return *m_store; }

BackendClient& OperationContext::backend() const { return m_store->backend(); }

WorkshopData& OperationContext::workshop() const { return *m_workshop; }

namespace {

// Not lambda coroutines: the row's function may be copied or moved while a send runs, and a coroutine frame would
// keep pointing into the lambda it started from.
QCoro::Task<void> callRpcIgnoringAnswer(OperationContext context, QString rpcName, Json payload)
{
    QCoro::Task<Json> call = context.backend().rpc(rpcName, payload);
    co_await std::move(call);
}

QCoro::Task<void> upsertRow(OperationContext context, QString table, Json payload)
{
    QCoro::Task<Json> sent = context.backend().from(table).upsert(std::move(payload)).execute();
    co_await std::move(sent);
}

} // namespace

const Json& requirePayloadMember(const Json& payload, const char* key)
{
    const auto it = payload.find(key);
    if (it == payload.end())
        throw FormatError(QStringLiteral("Brak pola \"%1\" w danych operacji").arg(QLatin1String(key)));
    return *it;
}

bool sameText(const Json& value, const std::optional<QString>& text)
{
    return value.is_string() && text && json::qstr(value.get<std::string>()) == *text;
}

OperationRow rpcOperation(QString type, QString rpcName)
{
    return {std::move(type), [rpcName = std::move(rpcName)](OperationContext context, Json payload) {
                return callRpcIgnoringAnswer(std::move(context), rpcName, std::move(payload));
            }};
}

OperationRow upsertOperation(QString type, QString table)
{
    return {std::move(type), [table = std::move(table)](OperationContext context, Json payload) {
                return upsertRow(std::move(context), table, std::move(payload));
            }};
}

// ---- the table --------------------------------------------------------------------------------------------------

PendingQueue::PendingQueue(AppStore& store, WorkshopData& workshop)
    : m_store(store)
    , m_workshop(workshop)
{
}

PendingQueue::~PendingQueue() = default;

void PendingQueue::registerOperation(OperationRow row)
{
    if (row.type.isEmpty() || !row.send)
        throw std::logic_error("A queued operation needs a type name and a send function");
    if (m_rows.contains(row.type))
        throw std::logic_error("The queued operation type \"" + row.type.toStdString() + "\" is registered twice");
    const QString type = row.type;
    m_rows.insert(type, std::move(row));
}

const OperationRow* PendingQueue::findOperation(const QString& type) const
{
    const auto it = m_rows.constFind(type);
    return it == m_rows.cend() ? nullptr : &it.value();
}

QStringList PendingQueue::operationTypes() const
{
    QStringList types = m_rows.keys();
    types.sort();
    return types;
}

OperationContext PendingQueue::context() const { return OperationContext(m_store, m_workshop); }

QCoro::Task<void> PendingQueue::send(PendingOperation operation)
{
    const OperationRow* row = findOperation(operation.type);
    // Blocks the queue until the queue is cleared at sign-out: skipping it could reorder the changes behind it.
    if (!row)
        throw StateError(QStringLiteral("Nieznana operacja offline: ") + operation.type);
    // A copy: registering a row meanwhile may move the table's own.
    const SendOperation request = row->send;
    QCoro::Task<void> sent = request(context(), std::move(operation.payload));
    co_await std::move(sent);
}

// ---- writes -----------------------------------------------------------------------------------------------------

void PendingQueue::remove(const QString& id)
{
    m_workshop.pendingOperations.removeIf([&id](const PendingOperation& entry) { return entry.id == id; });
}

QCoro::Task<bool> PendingQueue::queueChange(QList<NewOperation> operations, std::function<void()> applyLocally,
                                            std::function<void()> undoLocally)
{
    std::function<void(bool)> apply;
    if (applyLocally)
        apply = [applyLocally = std::move(applyLocally)](bool) { applyLocally(); };
    QCoro::Task<bool> queued =
        queueChangeReportingSent(std::move(operations), std::move(apply), std::move(undoLocally));
    co_return co_await std::move(queued);
}

QCoro::Task<bool> PendingQueue::queueChangeReportingSent(QList<NewOperation> operations,
                                                         std::function<void(bool sent)> applyLocally,
                                                         std::function<void()> undoLocally)
{
    // The counter moves before anything is scheduled and again once the change has settled, so a refresh that read
    // while the change was in progress sees it moved and drops what it read.
    ++m_changeCounter;
    QPointer<AppStore> self(&m_store);
    std::exception_ptr failure;
    bool sent = false;
    try {
        QList<QueuedEntry> entries;
        entries.reserve(operations.size());
        QList<QString> ids = generateUuids(operations.size());
        // The operations of one change are made at the same moment.
        const Instant createdAt = Clock::nowUtc();
        for (qsizetype i = 0; i < operations.size(); ++i) {
            NewOperation& operation = operations[i];
            QueuedEntry queued;
            queued.entry.id = std::move(ids[i]);
            queued.entry.type = std::move(operation.type);
            queued.entry.payload = operation.payloadCopied ? std::move(operation.payload)
                                                           : copyOperationPayload(std::move(operation.payload));
            queued.entry.createdAt = createdAt;
            queued.send = std::move(operation.send);
            entries.append(std::move(queued));
        }
        QCoro::Task<bool> turn =
            m_chain.run([self, this, entries = std::move(entries), applyLocally = std::move(applyLocally),
                         undoLocally = std::move(undoLocally)]() mutable -> QCoro::Task<bool> {
                if (!self)
                    return detail::failStoreClosedWith<bool>();
                return writeChange(std::move(entries), std::move(applyLocally), std::move(undoLocally));
            });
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

QCoro::Task<bool> PendingQueue::writeChange(QList<QueuedEntry> entries, std::function<void(bool sent)> applyLocally,
                                            std::function<void()> undoLocally)
{
    QPointer<AppStore> self(&m_store);
    // An older change must reach the server first; without a session nothing can be sent.
    const bool mustWait = !m_workshop.pendingOperations.isEmpty() || !m_store.hasSession();
    // Nothing of it leaves before the write, so the change and its operations can go to the file in one write: a
    // large change (a restored backup) is not written twice.
    const bool writeOnce = mustWait && applyLocally && undoLocally;
    QSet<QString> ids;
    ids.reserve(entries.size());
    m_workshop.pendingOperations.reserve(m_workshop.pendingOperations.size() + entries.size());
    for (QueuedEntry& queued : entries) {
        ids.insert(queued.entry.id);
        // A change that waits is not sent from here, so the queue may take its entries over; one sent now still
        // needs them.
        if (mustWait)
            m_workshop.pendingOperations.append(std::move(queued.entry));
        else
            m_workshop.pendingOperations.append(queued.entry);
    }
    // One pass over the queue, however many entries the change has.
    const auto dropEntries = [this, &ids] {
        m_workshop.pendingOperations.removeIf([&ids](const PendingOperation& entry) { return ids.contains(entry.id); });
    };
    if (writeOnce) {
        applyLocally(false);
        ++m_localApplies;
    }

    std::exception_ptr failure = (co_await m_store.saveLocalDataCatching()).failure;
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
        m_store.m_syncStatus = AppStore::queuedChangesNotice;
        co_return false;
    }

    qsizetype sent = 0;
    if (mustWait) {
        m_store.m_syncStatus = AppStore::queuedChangesNotice;
    } else {
        for (const QueuedEntry& queued : std::as_const(entries)) {
            try {
                QCoro::Task<void> request =
                    queued.send ? queued.send(context(), queued.entry.payload) : send(queued.entry);
                co_await std::move(request);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!self)
                co_return false;
            if (failure)
                break;
            remove(queued.entry.id);
            ++sent;
        }
    }

    if (failure && !isNetworkError(failure)) {
        // The server refused the change: all of it leaves the queue for good and the caller learns why.
        dropEntries();
        QCoro::Task<void> save = m_store.saveLocalData();
        co_await std::move(save);
        std::rethrow_exception(failure);
    }

    // Sent, or kept for the replay: the change is the store's now.
    if (failure)
        m_store.m_syncStatus = AppStore::queuedChangesNotice;
    const bool sentNow = !mustWait && !failure;
    if (applyLocally)
        applyLocally(sentNow);
    // A refresh that began reading before the server took this change must not lay what it read over it. The change
    // counter moves again only once the save below has ended: too late for a refresh whose reads end meanwhile.
    ++m_localApplies;
    const std::exception_ptr saveFailure = (co_await m_store.saveLocalDataCatching()).failure;
    if (!self)
        co_return false;
    if (saveFailure) {
        // The file still lists what was sent; keep it in memory too, first in line, so the replay sends it again.
        for (qsizetype i = sent - 1; i >= 0; --i)
            m_workshop.pendingOperations.prepend(entries.at(i).entry);
        std::rethrow_exception(saveFailure);
    }
    co_return sentNow;
}

// ---- replay -----------------------------------------------------------------------------------------------------

QCoro::Task<void> PendingQueue::flush() { return inTurn(&PendingQueue::drainAndSave); }

QCoro::Task<void> PendingQueue::replayUnsaved() { return inTurn(&PendingQueue::drain); }

QCoro::Task<void> PendingQueue::inTurn(QCoro::Task<void> (PendingQueue::*body)())
{
    QPointer<AppStore> self(&m_store);
    QCoro::Task<void> turn = m_chain.run([self, this, body]() -> QCoro::Task<void> {
        if (!self)
            return detail::failStoreClosed();
        return (this->*body)();
    });
    co_await std::move(turn);
}

QCoro::Task<void> PendingQueue::drainAndSave()
{
    QPointer<AppStore> self(&m_store);
    const QList<PendingOperation> before = m_workshop.pendingOperations;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> replay = drain();
        co_await std::move(replay);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (m_store.m_unsavedChanges) {
        const std::exception_ptr saveFailure = (co_await m_store.saveLocalDataCatching()).failure;
        if (!self)
            co_return;
        if (saveFailure) {
            // The file still lists the replayed entries: they go back to the front and are replayed again.
            QList<PendingOperation> replayed;
            const QList<PendingOperation>& queued = m_workshop.pendingOperations;
            for (const PendingOperation& entry : before) {
                const bool stillQueued = std::any_of(queued.cbegin(), queued.cend(),
                                                     [&entry](const auto& waiting) { return waiting.id == entry.id; });
                if (!stillQueued)
                    replayed.append(entry);
            }
            m_workshop.pendingOperations = replayed + m_workshop.pendingOperations;
            std::rethrow_exception(saveFailure);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> PendingQueue::drain()
{
    QPointer<AppStore> self(&m_store);
    QList<PendingOperation>& queue = m_workshop.pendingOperations;
    // The length is tested before every pass, so entries appended meanwhile are replayed by this same drain.
    while (self && !m_store.isDisposed() && !queue.isEmpty()) {
        const PendingOperation head = queue.first();
        // A failed replay ends the drain with its error; the entry stays at the front.
        QCoro::Task<void> replay = send(head);
        co_await std::move(replay);
        if (!self)
            co_return;
        if (!queue.isEmpty() && queue.first().id == head.id)
            queue.removeFirst();
        else
            remove(head.id);
        // Saved once by the caller, after the drain.
        m_store.m_unsavedChanges = true;
    }
}

} // namespace tinctoria
