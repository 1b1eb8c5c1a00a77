/*
 * Saves the purchase orders of a message one after another and remembers which ids went through,
 * so a repeated run resumes instead of storing them again. The set of ids is shared by every run
 * of one step.
 */
#include "purchasing/PurchaseOrderSaving.h"

#include "store/AppStore.h"

#include <QPointer>

namespace tinctoria {

PurchaseOrderSave storePurchaseOrderSave(AppStore& store)
{
    QPointer<AppStore> alive = &store;
    return [alive](PowderPurchaseOrder order) -> QCoro::Task<std::optional<QString>> {
        // Captures live in the closure, not in the coroutine, so `alive` is read only before the
        // first suspension.
        if (!alive)
            co_return AppStore::storeClosedText;
        QCoro::Task<std::optional<QString>> saving = alive->savePowderPurchaseOrder(std::move(order));
        co_return co_await std::move(saving);
    };
}

QCoro::Task<std::optional<QString>> saveOrdersOnce(QList<PowderPurchaseOrder> orders,
                                                   std::shared_ptr<QSet<QString>> savedIds, PurchaseOrderSave save,
                                                   std::function<bool()> accessValid)
{
    if (accessValid && !accessValid())
        co_return accessChangedText;
    for (const PowderPurchaseOrder& order : orders) {
        // If A is stored and B fails, the next run skips A and starts again at B.
        if (savedIds->contains(order.id))
            continue;
        QCoro::Task<std::optional<QString>> saving = save(order);
        const std::optional<QString> error = co_await std::move(saving);
        if (error)
            co_return error;
        // The account or company may have changed while the save was awaited.
        if (accessValid && !accessValid())
            co_return accessChangedText;
        savedIds->insert(order.id);
    }
    co_return std::nullopt;
}

BeforeSendStep savePurchaseOrders(QList<PowderPurchaseOrder> orders, PurchaseOrderSave save)
{
    // Created once per step, outside the lambda; a set made inside it would be empty on each run.
    auto savedIds = std::make_shared<QSet<QString>>();
    return [orders = std::move(orders), save = std::move(save), savedIds] {
        return saveOrdersOnce(orders, savedIds, save);
    };
}

} // namespace tinctoria
