#pragma once

#include "base/Json.h"
#include "records/InstallationAppointment.h"
#include "records/Order.h"
#include "store/InstallationBackend.h"
#include "store/StoreBase.h"
#include "sync/TaskChain.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tinctoria {

class BackendClient;

// The company's installation appointments, kept offline-first beside the central store, which creates it on first
// use, saves its JSON block under "installationsWorkspace" in the data file and disposes it with itself.
//
// A save is stored at once with the next revision, queued in the outbox with a mutation id of its own and written to
// the data file before anything is sent; the synchronisation sends the outbox oldest first, then reads the company's
// appointments back. The content belongs to one company and one signed-in user and is wiped at the first read, save
// or synchronisation after either changed. Saves, the take-over of the server's copy and synchronisations run one
// at a time on the store's own chain.
class InstallationStore : public StoreBase {
    Q_OBJECT
public:
    struct Context {
        BackendClient* backend = nullptr;
        std::function<std::optional<QString>()> companyId;
        std::function<std::optional<QString>()> userId;
        std::function<bool()> canRead; // a company is selected, and the owner or may manage own production
        std::function<bool()> canEdit; // canRead, and the owner or may edit orders
        std::function<QList<Order>()> orders;
        std::function<QCoro::Task<void>()> save; // the central store's save of the data file
    };

    static const QString conflictMessage;
    static const QString syncFailedMessage;

    explicit InstallationStore(Context context, QObject* parent = nullptr);

    // ---- the data file --------------------------------------------------------------------------------------------

    // Restores the block saved in the data file, each value and each appointment or queued write on its own: one that
    // cannot be read is left out and named in the returned list, the others are kept. The account is compared later.
    QStringList restoreFromJson(const Json& block);
    // {"company", "principal", "records", "outbox"}.
    Json toJson() const;

    // ---- account --------------------------------------------------------------------------------------------------

    // Empties the store and takes the account's company and user when both are known and either differs from the
    // stored ones. A moment without a company or a user (start-up, sign-in) changes nothing, so the writes restored
    // from the data file wait for their own account. Does not notify.
    void resetIfAccountChanged();
    // The account still has this company and user, installation access holds and the store is not disposed.
    bool isCurrent(const QString& company, const QString& user) const;
    void notifyIfAlive();
    // Sign-out: forgets the company, the principal, the appointments and the writes waiting.
    void clearAfterSignOut();

    // ---- reads ----------------------------------------------------------------------------------------------------

    // The appointments of the own-production orders in the order list, earliest start first; empty without access.
    // Appointments of other orders stay stored but are not listed.
    QList<InstallationAppointment> appointmentsForVisibleOrders();
    std::optional<InstallationAppointment> appointmentForOrder(const QString& orderId);
    // Access, and a queued write of the order.
    bool hasPendingFor(const QString& orderId) const;
    // The queued writes; 0 without access.
    int pendingCount();

    // ---- operations -----------------------------------------------------------------------------------------------

    // Runs the action after the previous one on this store's own chain; a failure goes to this caller only.
    QCoro::Task<void> runSerialized(std::function<QCoro::Task<void>()> action);
    // Stores the edited appointment (its revision is the one it was edited from) with the next revision, queues it,
    // saves the data file and synchronises. Fails with the Polish reason; a failed save of the file leaves nothing.
    QCoro::Task<void> saveAppointment(InstallationAppointment appointment);
    // Drops the order's queued writes and takes the backend's copy, provided the local appointment still has the
    // revision the user compared.
    QCoro::Task<void> useServerVersion(QString orderId, qint64 comparedRevision);
    // One synchronisation on the chain, after the actions queued before it.
    QCoro::Task<void> syncExclusive();
    // One pass: the outbox oldest first, then the company's appointments. Never fails: a failure leaves one of the two
    // messages in syncMessage() and keeps every local change.
    QCoro::Task<void> sync();

    static QString newMutationId();

    // ---- state ----------------------------------------------------------------------------------------------------

    const std::optional<QString>& company() const noexcept { return m_company; }
    const std::optional<QString>& principal() const noexcept { return m_principal; }
    // Every stored appointment, in the order they were stored.
    const QList<InstallationAppointment>& records() const noexcept { return m_records; }
    // {"orderId", "base", "mutation", "record"}, oldest first.
    const QList<Json>& outbox() const noexcept { return m_outbox; }
    bool isSyncing() const noexcept { return m_syncing; }
    const std::optional<QString>& syncMessage() const noexcept { return m_syncMessage; }
    const Context& context() const noexcept { return m_context; }
    const InstallationBackend& backend() const noexcept { return m_backend; }

private:
    bool canRead() const { return m_context.canRead && m_context.canRead(); }
    bool canEdit() const { return canRead() && m_context.canEdit && m_context.canEdit(); }
    std::optional<QString> currentCompany() const;
    std::optional<QString> currentUser() const;
    bool isInternalOrder(const QString& orderId) const;
    qsizetype indexOf(const QString& orderId) const;
    void put(const InstallationAppointment& appointment);
    void remove(const QString& orderId);
    bool hasQueued(const QString& orderId) const;
    void wipe();

    QCoro::Task<void> saveInTurn(InstallationAppointment appointment);
    QCoro::Task<void> useServerInTurn(QString orderId, qint64 comparedRevision);
    struct Pass;
    QCoro::Task<void> passSteps(Pass& pass);

    Context m_context;
    InstallationBackend m_backend;
    TaskChain m_chain;
    std::optional<QString> m_company;
    std::optional<QString> m_principal;
    QList<InstallationAppointment> m_records;
    QList<Json> m_outbox;
    std::optional<QString> m_syncMessage;
    bool m_syncing = false;
    // Raised at every change of m_records.
    quint64 m_recordsVersion = 0;
    struct VisibleAppointments {
        QList<Order> orders;
        quint64 recordsVersion = 0;
        QList<InstallationAppointment> appointments;
    };
    // The last answer of appointmentsForVisibleOrders with what it was made from.
    std::optional<VisibleAppointments> m_visible;
};

} // namespace tinctoria
