#pragma once
// The store's queue of changes that wait for the backend, and the table of what each type of change sends.
//
// Adding a queued operation
// -------------------------
// A type of queued change is one row {type name, send}. The subsystem that owns the change keeps its rows and send
// functions in its own folder and registers them in one function of its own, e.g. app/stock/StockOperations.cpp:
//
//     void registerStockOperations(PendingQueue& queue)
//     {
//         // A row that only forwards its payload to one RPC (upsertOperation: as one row of a table):
//         queue.registerOperation(rpcOperation(QStringLiteral("adjust_powder_stock_once"),
//                                              QStringLiteral("adjust_powder_stock_once")));
//         // A row with a send of its own (a coroutine; see OperationContext for what it may touch):
//         queue.registerOperation({QStringLiteral("record_stocktake"), &sendStocktake});
//     }
//
// and adds one line calling it to registerQueuedOperations (app/root/QueuedOperations.cpp), which every store of the
// application (and of the tests, through makeAppStore) runs at start-up. The operation itself queues its change by
// type name:
//
//     QList<NewOperation> operations{{QStringLiteral("record_stocktake"), std::move(payload)}};
//     co_await queue.queueChange(std::move(operations), [&] { /* the local change */ });
//
// where `queue` is AppStore::pendingQueue(). The same row serves the immediate send and the replay after a restart,
// so the payload must carry everything the send needs. Nothing in AppStore.h changes for a new type. A type name
// is kept in the data file: never rename one that a device may still hold queued.

#include "base/Json.h"
#include "sync/PendingOperation.h"
#include "sync/TaskChain.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace tinctoria {

class AppStore;
class BackendClient;
struct WorkshopData;

// What a send function works with. It is copied into the send's coroutine: after every co_await the send asks
// isAlive() or isOpen() before it touches the store again.
class OperationContext {
public:
    OperationContext(AppStore& store, WorkshopData& workshop);

    // The store still exists (it may have been disposed).
    bool isAlive() const;
    // The store still exists and has not been disposed.
    bool isOpen() const;
    // Only while isAlive().
    AppStore& store() const;
    BackendClient& backend() const;
    // The held workshop, to lay the backend's answer over it once the backend has taken the change. The queue saves
    // it with its next write.
    WorkshopData& workshop() const;

private:
    QPointer<AppStore> m_store;
    WorkshopData* m_workshop;
};

// Sends one queued change and applies what the store takes from the answer. A failure that is a network error keeps
// the change queued; any other failure is the server's refusal.
using SendOperation = std::function<QCoro::Task<void>(OperationContext context, Json payload)>;

// One type of queued change: the name kept in the queue and in the data file, and the request it sends.
struct OperationRow {
    QString type;
    SendOperation send;
};

// A row whose send calls one RPC with the payload as its parameters and ignores the answer.
OperationRow rpcOperation(QString type, QString rpcName);
// A row whose send upserts the payload as one row of the table.
OperationRow upsertOperation(QString type, QString table);

// Helpers of the send functions. The member of the payload under `key`; throws FormatError without it.
const Json& requirePayloadMember(const Json& payload, const char* key);
// The payload's value is a text equal to `text` (a company id the entry was queued under, against the store's).
bool sameText(const Json& value, const std::optional<QString>& text);

// One change to queue. `send` replaces the row's send for the immediate attempt only, where that must differ from
// the replay of the type (the replay always uses the row).
struct NewOperation {
    QString type;
    Json payload;
    SendOperation send = {};
};

class PendingQueue {
public:
    // The queue is part of the store: the store owns it and outlives it.
    PendingQueue(AppStore& store, WorkshopData& workshop);
    PendingQueue(const PendingQueue&) = delete;
    PendingQueue& operator=(const PendingQueue&) = delete;
    ~PendingQueue();

    // ---- the operation table ----------------------------------------------------------------------------------
    // Adds a row. Throws std::logic_error for a type that already has one: two subsystems claiming one name is a
    // fault of the program, found at start-up.
    void registerOperation(OperationRow row);
    const OperationRow* findOperation(const QString& type) const;
    QStringList operationTypes() const;

    // ---- writes --------------------------------------------------------------------------------------------------
    // The offline-first write of one change: the operations are written to the data file together (one write) and
    // sent in order unless older ones wait; `applyLocally` then makes the change in the store, and a second write
    // keeps it. A refusal removes every operation of the change from the queue and leaves the store as it was.
    // True when the change reached the backend, false when it waits in the queue. Fails when the data file cannot
    // be written and when the server refused the immediate send.
    QCoro::Task<bool> queueChange(QList<NewOperation> operations, std::function<void()> applyLocally);
    // The same write for a change whose local part depends on whether the server took it at once (`sent`) or it
    // waits in the queue.
    QCoro::Task<bool> queueChangeReportingSent(QList<NewOperation> operations,
                                               std::function<void(bool sent)> applyLocally);

    // ---- replay --------------------------------------------------------------------------------------------------
    // Sends what waits, oldest first, in its turn among the queued writes; stops at the first failure, which stays
    // at the front of the queue. Saves once at the end.
    QCoro::Task<void> flush();
    // The same replay for the full refresh, which saves once for both.
    QCoro::Task<void> replayUnsaved();
    // Sends one entry as its row says; an unknown type fails with "Nieznana operacja offline: <type>".
    QCoro::Task<void> send(PendingOperation operation);

    // ---- the local-change counters the full refresh compares ------------------------------------------------------
    // Moves when a queued change starts and again when it has settled.
    qint64 changeCounter() const noexcept { return m_changeCounter; }
    // Moves when a change was laid over the lists.
    qint64 localApplies() const noexcept { return m_localApplies; }
    // For a change of the store outside the queue that a running refresh must not overwrite (the sign-out).
    void countChange() { ++m_changeCounter; }

private:
    struct QueuedEntry {
        PendingOperation entry;
        SendOperation send;
    };
    QCoro::Task<bool> writeChange(QList<QueuedEntry> entries, std::function<void(bool sent)> applyLocally);
    // Runs the body in its turn on the exclusive-operation chain.
    QCoro::Task<void> inTurn(QCoro::Task<void> (PendingQueue::*body)());
    QCoro::Task<void> drainAndSave();
    // Replays from the front until the queue is empty or a replay fails; the failed entry stays at the front.
    QCoro::Task<void> drain();
    void remove(const QString& id);
    OperationContext context() const;

    AppStore& m_store;
    WorkshopData& m_workshop;
    QHash<QString, OperationRow> m_rows;
    // The exclusive-operation chain: queued writes, the replay and the backup restore, one at a time.
    TaskChain m_chain;
    qint64 m_changeCounter = 0;
    qint64 m_localApplies = 0;
};

} // namespace tinctoria
