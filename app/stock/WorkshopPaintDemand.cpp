#include "stock/WorkshopPaintDemand.h"

#include "backend/BackendClient.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "stock/PaintDemand.h"
#include "store/AppStore.h"

#include <QPointer>

namespace tinctoria {

namespace {

const QString paintDemandDenied = QStringLiteral("Brak dostępu do zestawienia farb.");

} // namespace

PaintDemandReport buildPowderDemandSummary(const AppStore& store)
{
    if (!store.canManageInventory())
        throw StateError(paintDemandDenied);
    const WorkshopData& data = store.data();
    PaintDemandOptions options;
    // A recorded painting run means the order has been painted already.
    for (const CoatingRecord& record : data.coatingRecords)
        options.excludedOrderIds.insert(record.orderId);
    // Own production the member may not see is left out the same way: not counted at all.
    if (!store.canAccessInternalProduction()) {
        for (const Order& order : data.orders) {
            if (order.isInternal)
                options.excludedOrderIds.insert(order.id);
        }
    }
    for (const PaintSupplier& supplier : data.paintSuppliers)
        options.supplierNames.insert(supplier.id, supplier.name);

    PaintDemandReport report;
    report.summary = computePaintDemand(data.orders, data.powders, data.powderKgPerM2, data.powderKgPerWheel, options);
    report.computedAt = store.lastSync().value_or(Clock::nowUtc());
    report.isServerReport = false;
    report.companyId = data.companyId.value_or(QString());
    return report;
}

// A member of the store, defined with the stock: the report it returns belongs to this folder, which the store's own
// folder does not include.
QCoro::Task<PaintDemandReport> AppStore::fetchPaintDemand()
{
    if (!canManageInventory())
        throw StateError(paintDemandDenied);
    QPointer<AppStore> self(this);
    // The backend counts only what it holds: changes still on this device would be missing from its report.
    if (!data().pendingOperations.isEmpty()) {
        QCoro::Task<void> refresh = refreshAll();
        co_await std::move(refresh);
        if (!self)
            throw StateError(storeClosedText);
        if (!data().pendingOperations.isEmpty())
            throw StateError(QStringLiteral("Zmiany czekają na synchronizację."));
        if (!canManageInventory())
            throw StateError(paintDemandDenied);
    }

    const QString companyId = data().companyId.value_or(QString());
    const QString userId = currentUserId();
    Json params = Json::object();
    params["target_company_id"] = json::utf8(companyId);
    QCoro::Task<Json> call = backend().rpc(QStringLiteral("company_paint_demand"), params);
    const Json answer = co_await std::move(call);
    if (!self)
        throw StateError(storeClosedText);
    // The member may have signed out, switched companies or lost the right while the backend was answering.
    if (!canManageInventory() || data().companyId != companyId || currentUserId() != userId)
        throw StateError(QStringLiteral("Dostęp do lakierni uległ zmianie."));
    PaintDemandReport report = PaintDemandReport::fromServer(answer);
    if (report.companyId != companyId)
        throw StateError(QStringLiteral("Nieprawidłowe zestawienie lakierni."));
    co_return report;
}

} // namespace tinctoria
