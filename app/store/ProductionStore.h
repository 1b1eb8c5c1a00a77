#pragma once

#include "base/Json.h"
#include "records/Order.h"
#include "records/ProductionRecord.h"
#include "records/ProductionRules.h"
#include "store/ProductionBlock.h"
#include "store/StoreBase.h"
#include "sync/TaskChain.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tinctoria {

class BackendClient;

// The company's production records, kept offline-first beside the central store. The central store creates it on
// first use, saves its block under "productionWorkspace" in the data file, and disposes it with itself. The
// getters are read at every use so the store always sees the current company, user and rights.
//
// A record saved here is on disk and pending at once; sync() sends what is pending in batches with the revision
// each change is based on, then reads the company's records back. The content belongs to one company and one
// signed-in user and is wiped at the first save or synchronisation after either changed.
class ProductionStore : public StoreBase, private ProductionRecordSource {
    Q_OBJECT
public:
    struct Context {
        BackendClient* backend = nullptr;
        std::function<std::optional<QString>()> companyId;
        std::function<std::optional<QString>()> userId;
        std::function<bool()> isOwner;
        std::function<bool()> canViewPrices; // owner or may view prices
        std::function<bool()> canEditOrders; // owner or may edit orders
        std::function<QList<Order>()> orders;
        std::function<QCoro::Task<void>()> save; // the central store's save of the data file
        QString publicWebUrl;
    };

    // At most this many changes leave in one batch, and the records are read back in pages of this many rows.
    static constexpr int batchSize = 50;
    static constexpr int pageSize = 500;

    static const QString conflictMessage;
    static const QString syncFailedMessage;

    explicit ProductionStore(Context context, QObject* parent = nullptr);

    // ---- the data file --------------------------------------------------------------------------------------------

    // Restores the block saved in the data file, each value and each record on its own: one that cannot be read is
    // left out (a value keeps its default) and named in the returned list, the others are kept. The stored company
    // and user are kept as they are; the next save or synchronisation compares them with the account.
    QStringList restoreFromJson(const Json& block);
    // {"company", "user", "records", "pending", "flight", "readable", "editable"}.
    Json toJson() const { return m_block.toJson(); }
    // The same as one value, for a save's snapshot.
    const ProductionBlock& block() const noexcept { return m_block; }

    // ---- account and rights ---------------------------------------------------------------------------------------

    // The owner, or a member the backend last reported as a reader.
    bool canRead() const;
    // Read access, and the owner or the backend's edit flag.
    bool canEdit() const;
    // Read access, and the owner or a member who may view prices.
    bool canSeeCosts() const;
    // Empties the store and takes the account's company and user when both are known and either differs from the
    // stored ones. A moment without a company or a user (start-up, sign-in) changes nothing, so the changes restored
    // from the data file wait for their own account. Does not notify.
    void resetIfAccountChanged();
    // The store is not disposed and the account still has this company and user.
    bool isCurrent(const QString& company, const QString& user) const;
    void notifyIfAlive();
    // Sign-out: forgets the company, the user, the records, the changes waiting and under way, the readings and the
    // rights.
    void clear();

    // ---- records ----------------------------------------------------------------------------------------------------

    // None without read access, and for a cost record without the cost right.
    std::optional<ProductionRecord> recordById(const QString& id) const;
    // The records of the kind in the store's order; empty without read access, and for "cost" without the cost right.
    QList<ProductionRecord> recordsOfKind(const QString& kind) const;
    // The first of the latest line readings whose "line_id" is the resource's id.
    std::optional<Json> lineReadingFor(const QString& resourceId) const;

    // The check a record passes before it is stored (see validateProductionRecord).
    void validateRecord(const QString& kind, const Json& data, const std::optional<QString>& id) const;
    // Checks and stores one record with the next generation, marks it pending, saves the data file and, when
    // signed in, starts a synchronisation without waiting for it. Returns the stored record. A failed save of the
    // file fails the call; the record stays in memory and pending for the next save or synchronisation.
    QCoro::Task<ProductionRecord> saveRecord(QString kind, Json data, std::optional<QString> id = std::nullopt);

    // Minutes planned on the station on the local calendar day: the listed batches that are not cancelled.
    double plannedMinutes(const QString& resourceId, const QDate& day) const;
    // The listed batches planned for the local calendar day, in the store's order.
    QList<ProductionRecord> batchesOfDay(const QDate& day) const;

    // The change a pending record contributes to a batch: its record object and "expected_revision", the revision
    // the edit is based on. Throws StateError for an id without a record.
    Json pendingWrite(const QString& id) const;
    int pendingCount() const { return int(m_block.pending.size()); }

    // ---- synchronisation ----------------------------------------------------------------------------------------

    // One pass: the member's access, the pending changes in batches, then the company's records and the latest
    // line readings. Never fails: a failure leaves one of the two messages in syncMessage() and keeps every local
    // change. Returns at once while a pass runs or waits, when nobody is signed in, or after dispose.
    QCoro::Task<void> sync();
    // Drops the pending changes and the batch under way (after a running pass has ended), saves the data file and
    // takes the backend's records with a new pass.
    QCoro::Task<void> discardLocalChanges();

    // ---- the centre's direct backend calls -------------------------------------------------------------------
    // These need a connection and are never queued.

    // The owner's choice of a member's access: none, view, or view and edit. Throws StateError "Brak dostępu." for
    // anyone else; the backend's refusal as it came.
    QCoro::Task<void> setMemberAccess(QString userId, bool read, bool edit);
    // The company's rows of business_production_access (what the owner has granted).
    QCoro::Task<QList<Json>> loadAccessRows();
    // A new key of the line's gateway (the backend revokes the line's previous one); the backend's answer as it came,
    // which must be an object. Owner only: StateError "Wymagane połączenie właściciela." for anyone else. The answer
    // holds the key in the clear: it is handed to the caller and kept nowhere here.
    QCoro::Task<Json> createLineKey(QString lineId);
    // Stores one reading of the line as an import (its "event_id", "observed_at", "status" and "readings" as they
    // are, absent ones as null), then synchronises so the line's tile shows it. Editors only: StateError "Wymagane
    // połączenie i prawo edycji.".
    QCoro::Task<void> importLineEvent(QString lineId, Json reading);
    // A new progress link of a customer's order, valid 7 days: the product's public address, "/status-zlecenia/#"
    // and the backend's token. Owner only: StateError "Wymagane połączenie właściciela.".
    QCoro::Task<QString> createOrderShareLink(QString orderId);
    // Revokes every progress link of the order. Owner only: StateError "Brak dostępu.".
    QCoro::Task<void> revokeOrderShareLinks(QString orderId);
    // The product's public web address, under which the progress page of the links is served.
    const QString& productionWebAddress() const noexcept { return m_context.publicWebUrl; }

    // ---- exports ----------------------------------------------------------------------------------------------

    // {"companyId", "exportedAt" (UTC ISO of `now`), "records"} written compactly: every record held, pending changes
    // as they stand, cost records only with the cost right.
    QString exportJson(const Instant& now) const;
    // The batches the member sees, one row each under 14 titles; starts with U+FEFF, rows end with CR LF but the
    // last, every cell quoted (productionCsvCell).
    QString exportBatchesCsv() const;

    // The text with every station's controller address ("endpoint") replaced: every member reads the address in the
    // centre, but it never goes into a log line.
    QString withoutControllerAddresses(QString text) const;

    // ---- state ----------------------------------------------------------------------------------------------------

    const std::optional<QString>& company() const noexcept { return m_block.company; }
    const std::optional<QString>& user() const noexcept { return m_block.user; }
    const QList<ProductionRecord>& records() const noexcept { return m_block.records; }
    const QStringList& pending() const noexcept { return m_block.pending; }
    const Json& flight() const noexcept { return m_block.flight; }
    bool readable() const noexcept { return m_block.readable; }
    bool editable() const noexcept { return m_block.editable; }
    bool isSyncing() const noexcept { return m_syncing; }
    // A pass or a discard of local changes runs or waits for its turn.
    bool isSyncBusy() const { return m_passes.isBusy(); }
    const std::optional<QString>& syncMessage() const noexcept { return m_syncMessage; }
    const QList<Json>& latestLineReadings() const noexcept { return m_lineReadings; }
    const Context& context() const noexcept { return m_context; }

private:
    // ProductionRecordSource: every record, whatever the read and cost rights.
    const QList<ProductionRecord>& allRecords() const override { return m_block.records; }
    const ProductionRecord* findRecord(const QString& id) const override;
    std::optional<Order> findOrder(const QString& id) const override;

    ProductionRights rights() const;
    bool isOwner() const;
    // The records in the store's order with each id's position.
    struct IndexedRecords {
        QList<ProductionRecord> records;
        QHash<QString, qsizetype> index;
    };

    // Puts the record in place of the one with its id, or after the others.
    void putRecord(const ProductionRecord& record);
    // Takes the new records and releases the old ones off the UI thread.
    void replaceRecords(IndexedRecords records);
    void addPending(const QString& id);
    void removePending(const QString& id);
    void wipe();

    struct Pass;
    QCoro::Task<void> runPass();
    QCoro::Task<void> passSteps(Pass& pass);
    QCoro::Task<bool> sendPending(Pass& pass);
    void applyAnswer(const Json& sent, const Json& answer, QSet<QString>& unconfirmed);
    QCoro::Task<bool> pullRecords(Pass& pass);
    QCoro::Task<void> discardInTurn();

    Context m_context;
    ProductionBlock m_block;
    QHash<QString, qsizetype> m_index; // record id → position in m_block.records
    QSet<QString> m_pendingSet;
    QList<Json> m_lineReadings;
    std::optional<QString> m_syncMessage;
    bool m_syncing = false;
    bool m_passWaiting = false;
    // Passes and the discarding of local changes run one at a time.
    TaskChain m_passes;
};

} // namespace tinctoria
