// The due date of one order, as the bulk actions change it: a member of the store defined with the order tracking,
// whose pages are the only ones that change a due date alone.

#include "store/AppStore.h"

#include "base/Errors.h"
#include "records/OrderRequestRows.h"
#include "store/PendingQueue.h"

namespace tinctoria {

QCoro::Task<void> AppStore::setOrderDueDate(Order order, Instant dueDate)
{
    const std::optional<Order> held = orderById(order.id);
    const bool internalAllowed = isOwner() || m_data.canManageInternalProduction;
    if (!held || !(isOwner() || m_data.canEditOrders) || (held->isInternal && !internalAllowed))
        throw StateError(QStringLiteral("Brak dostępu do zmiany terminu."));
    if (held->status != OrderStatus::accepted)
        throw StateError(QStringLiteral("Termin zmieniaj dla przyjętych zleceń."));

    Json changes = Json::object();
    changes["due_at"] = utcIsoOrNull(dueDate.toUtc());
    Order::Changes due;
    // Held in local time like every due date a refresh reads, so the day shown is the day chosen.
    due.dueAt = dueDate.toLocal();
    const QString orderId = held->id;
    QList<NewOperation> operations{{QStringLiteral("patch_order"), patchPayload(orderId, std::move(changes))}};
    QCoro::Task<bool> queued =
        m_queue->queueChange(std::move(operations), [this, orderId, due] { changeHeldOrder(orderId, due); });
    co_await std::move(queued);
}

} // namespace tinctoria
