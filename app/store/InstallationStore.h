#pragma once

#include "base/Json.h"
#include "records/Order.h"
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
class InstallationStore : public StoreBase {
    Q_OBJECT
public:
    struct Context {
        BackendClient* backend = nullptr;
        std::function<std::optional<QString>()> companyId;
        std::function<std::optional<QString>()> userId;
        std::function<bool()> canRead;
        std::function<bool()> canEdit;
        std::function<QList<Order>()> orders;
        std::function<QCoro::Task<void>()> save; // the central store's save of the data file
    };

    explicit InstallationStore(Context context, QObject* parent = nullptr);

    // Restores the block saved in the data file, each value and each record or queued write on its own: one that
    // cannot be read is left out and named in the returned list, the others are kept.
    QStringList restoreFromJson(const Json& block);
    // {"company", "principal", "records", "outbox"}.
    Json toJson() const;

    // Runs the action after the previous one on this store's own chain; a failure goes to this caller only.
    QCoro::Task<void> runSerialized(std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> syncExclusive();
    // The synchronisation with the backend is not part of this store yet: it completes at once.
    QCoro::Task<void> sync();
    // Sign-out: forgets the company, the principal, the appointments and the writes waiting.
    void clearAfterSignOut();

    const std::optional<QString>& company() const noexcept { return m_company; }
    const std::optional<QString>& principal() const noexcept { return m_principal; }
    // Appointments keyed by "orderId", in the order they were stored.
    const QList<Json>& records() const noexcept { return m_records; }
    const QList<Json>& outbox() const noexcept { return m_outbox; }
    const Context& context() const noexcept { return m_context; }

private:
    Context m_context;
    TaskChain m_chain;
    std::optional<QString> m_company;
    std::optional<QString> m_principal;
    QList<Json> m_records;
    QList<Json> m_outbox;
};

} // namespace tinctoria
