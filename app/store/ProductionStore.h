#pragma once

#include "base/Json.h"
#include "records/Order.h"
#include "store/StoreBase.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tinctoria {

class BackendClient;

// The company's production records, kept offline-first beside the central store. The central store creates it on
// first use, saves its JSON block under "productionWorkspace" in the data file, and disposes it with itself. The
// getters are read at every use so the store always sees the current company, user and rights.
class ProductionStore : public StoreBase {
    Q_OBJECT
public:
    struct Context {
        BackendClient* backend = nullptr;
        std::function<std::optional<QString>()> companyId;
        std::function<std::optional<QString>()> userId;
        std::function<bool()> isOwner;
        std::function<bool()> canViewPrices; // owner or may view prices
        std::function<bool()> canEdit;       // owner or may edit orders
        std::function<QList<Order>()> orders;
        std::function<QCoro::Task<void>()> save; // the central store's save of the data file
        QString publicWebUrl;
    };

    explicit ProductionStore(Context context, QObject* parent = nullptr);

    // Restores the block saved in the data file, each value and each record on its own: one that cannot be read
    // is left out (a value keeps its default) and named in the returned list, the others are kept.
    QStringList restoreFromJson(const Json& block);
    // {"company", "user", "records", "pending", "flight", "readable", "editable"}.
    Json toJson() const;

    // The synchronisation with the backend is not part of this store yet: it completes at once.
    QCoro::Task<void> sync();
    bool canRead() const;
    // Sign-out: forgets the company, the user, the records, the writes waiting and under way, and the rights.
    void clearAfterSignOut();

    const std::optional<QString>& company() const noexcept { return m_company; }
    const std::optional<QString>& user() const noexcept { return m_user; }
    const QList<Json>& records() const noexcept { return m_records; }
    const QStringList& pendingIds() const noexcept { return m_pending; }
    const Json& flight() const noexcept { return m_flight; }
    const Context& context() const noexcept { return m_context; }

private:
    Context m_context;
    std::optional<QString> m_company;
    std::optional<QString> m_user;
    QList<Json> m_records; // {"id", "kind", "data", "revision", "generation"}, one per id
    QStringList m_pending;
    Json m_flight; // the write under way, or null
    bool m_readable = false;
    bool m_editable = false;
};

} // namespace tinctoria
