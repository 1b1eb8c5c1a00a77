// Deleting orders, the items of a held order and its quality issues.

#include "store/AppStore.h"

#include "store/PendingQueue.h"

#include "base/Errors.h"
#include "base/Ids.h"
#include "records/OrderPricing.h"
#include "records/QualityIssue.h"
#include "store/AppStoreRules.h"
#include "store/Texts.h"

#include <QPointer>

namespace tinctoria {

// Changes held orders and their items by pairing backend operations with a matching edit of
// m_data, and queues quality issues, which have no local edit here. Rights are checked first, then
// the payload is built, and queueChange receives it with a callback that finds the order by id
// again instead of trusting the caller's copy. deleteOrder answers refusals with a text, while the
// item methods throw StateError. Deletion and quality issues run through runAsAction. An order
// counts as settled once a single coating record names it.
bool AppStore::isOrderSettled(const QString& orderId) const
{
    return std::any_of(m_data.coatingRecords.cbegin(), m_data.coatingRecords.cend(),
                       [&orderId](const CoatingRecord& record) { return record.orderId == orderId; });
}

// Overwrites the whole record, so the new value has to be built from the copy held at that moment,
// or changes made in between are lost. Returns false and changes nothing when the order is no
// longer held.
bool AppStore::replaceHeldOrder(const Order& order)
{
    for (Order& held : m_data.orders) {
        if (held.id == order.id) {
            held = order;
            return true;
        }
    }
    return false;
}

// Applies only the given changes to the held copy. An unknown id is passed over silently, and
// saving or notifying is left to the caller.
void AppStore::changeHeldOrder(const QString& orderId, const Order::Changes& changes)
{
    for (Order& held : m_data.orders) {
        if (held.id == orderId) {
            held = held.copyWith(changes);
            return;
        }
    }
}

// ---- deletion ---------------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::deleteOrder(Order order)
{
    // Refusals are returned as text, not thrown. The checks run from missing rights to a busy
    // store, so a user without rights is not told to try again.
    if (!m_data.canEditOrders)
        co_return QStringLiteral("Brak uprawnień do usuwania zleceń.");
    if (order.isInternal && !m_data.canManageInternalProduction)
        co_return texts::internalProductionDenied;
    if (m_actionBusy)
        co_return QStringLiteral("Trwa zapisywanie zmian. Spróbuj ponownie za chwilę.");
    // An order already gone ends with no message and no queued operation, so a repeated deletion
    // is harmless.
    if (!orderById(order.id))
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> action = runAsAction(&AppStore::deleteOrderNow, order.id);
    co_return co_await std::move(action);
}

QCoro::Task<void> AppStore::deleteOrderNow(QString orderId)
{
    Json payload = Json::object();
    payload["table"] = "orders";
    payload["id"] = json::utf8(orderId);
    payload["company_id"] = json::value(m_data.companyId);
    QList<NewOperation> operations{{QStringLiteral("delete"), std::move(payload)}};
    // The workspace entry goes together with the order; otherwise it would stay in m_data under an
    // id that no order has.
    QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), [this, orderId] {
        m_data.orders.removeIf([&orderId](const Order& held) { return held.id == orderId; });
        m_data.orderWorkspace.remove(orderId);
    });
    co_await std::move(queued);
}

// ---- items ------------------------------------------------------------------------------------------------------

namespace {

const QString orderItemsDenied = QStringLiteral("Brak uprawnień do edycji elementów zlecenia.");

// Replaces the element with the same id; an element the order does not hold leaves the list as it was.
QList<OrderItem> withReplacedItem(QList<OrderItem> items, const OrderItem& item)
{
    for (OrderItem& known : items) {
        if (known.id == item.id)
            known = item;
    }
    return items;
}

} // namespace

// An owner passes at once. Others need canEditOrders and, for an internal order,
// canManageInternalProduction too. If the order is not held, the caller's own flag is the
// fallback.
bool AppStore::mayEditOrderItems(const Order& order) const
{
    if (isOwner())
        return true;
    // The stored copy decides, not the caller's: a screen may hold an order from before it became internal.
    const std::optional<Order> held = orderById(order.id);
    const bool internal = held ? held->isInternal : order.isInternal;
    return m_data.canEditOrders && (!internal || m_data.canManageInternalProduction);
}

// Turns a refusal into the message that fits. The order of the tests matters: whoever gets past
// the second one has the edit right and lacks only the right to internal production.
void AppStore::requireOrderItemRights(const Order& order) const
{
    if (mayEditOrderItems(order))
        return;
    if (!isOwner() && !m_data.canEditOrders)
        throw StateError(orderItemsDenied);
    throw StateError(texts::internalProductionDenied);
}

// An item without an id is ignored even before the rights check, since it could match no held
// element. The false passed on means that the local list may only replace an element, not grow.
QCoro::Task<void> AppStore::saveOrderItem(Order order, OrderItem item)
{
    if (item.id.isEmpty())
        co_return;
    requireOrderItemRights(order);
    QCoro::Task<void> saved = saveOrderItemNow(std::move(order), std::move(item), false);
    co_await std::move(saved);
}

// The id is settled before saveOrderItemNow starts, so the backend row and the local element carry
// the same one.
QCoro::Task<void> AppStore::addOrderItem(Order order, OrderItem item)
{
    requireOrderItemRights(order);
    QCoro::Task<void> added = saveOrderItemNow(std::move(order), rules::withItemId(std::move(item)), true);
    co_await std::move(added);
}

// Reads the held order twice: now, to decide whether the change completes the price, and again in
// the callback, where the edit is applied to whatever is held by then. The caller's order supplies
// only the id.
QCoro::Task<void> AppStore::saveOrderItemNow(Order order, OrderItem item, bool append)
{
    const std::optional<Order> held = orderById(order.id);
    Json payload = Json::object();
    payload["table"] = "order_items";
    payload["data"] = item.toRow(m_data.companyId.value_or(QString()), order.id);
    QList<NewOperation> operations{{QStringLiteral("upsert"), std::move(payload)}};

    // Used for the price and again in the callback, so both follow one rule. It captures copies
    // because the callback cannot rely on this frame's parameters.
    const auto changedItems = [append, item](const QList<OrderItem>& items) {
        if (!append)
            return withReplacedItem(items, item);
        QList<OrderItem> out = items;
        rules::replaceRecord(out, item);
        return out;
    };
    // The price of a general order billed by area becomes known once the last area is filled in; it goes to the
    // backend with the item.
    std::optional<double> pricedRevenue;
    // If the order is not held, the item is still queued, but without a price.
    if (held) {
        Order::Changes changes;
        changes.items = changedItems(held->items);
        const Order updated = held->copyWith(changes);
        // Only the step from incomplete to complete sets a price here. Editing an order whose
        // areas were already complete leaves its revenue alone, as does a user who may not see
        // prices.
        const bool areaCompleted = held->isAreaIncomplete() && !updated.isAreaIncomplete();
        if (!held->isInternal && areaCompleted && (isOwner() || m_data.canViewPrices)) {
            // Net and VAT are added before the single rounding. Parts of 10.004 and 2.304 give
            // 12.308 and so 12.31; rounded separately they would give 12.30.
            pricedRevenue = roundToGrosze(netTotal(updated) + vatTotal(updated));
            Json revenue = Json::object();
            revenue["revenue_gross"] = *pricedRevenue;
            operations.append({QStringLiteral("patch_order"), patchPayload(order.id, std::move(revenue))});
        }
    }
    const QString orderId = order.id;
    QCoro::Task<bool> queued =
        m_queue->queueChange(std::move(operations), [this, orderId, changedItems, pricedRevenue] {
            const std::optional<Order> current = orderById(orderId);
            if (!current)
                return;
            Order::Changes changes;
            changes.items = changedItems(current->items);
            // Stays unset unless the price was worked out above, so an ordinary item edit carries
            // no revenue.
            changes.revenueGross = pricedRevenue;
            replaceHeldOrder(current->copyWith(changes));
        });
    co_await std::move(queued);
}

// The order's summary, quantity and area are rebuilt from the elements that remain, as when one is added, so a
// deleted element no longer counts anywhere.
QCoro::Task<void> AppStore::deleteOrderItem(Order order, OrderItem item)
{
    // Without an id the delete operation would name no row.
    if (item.id.isEmpty())
        co_return;
    requireOrderItemRights(order);
    Json payload = Json::object();
    payload["table"] = "order_items";
    payload["id"] = json::utf8(item.id);
    QList<NewOperation> operations{{QStringLiteral("delete"), std::move(payload)}};
    const QString orderId = order.id;
    const QString itemId = item.id;
    // If the order has disappeared by the time this runs, only the row deletion remains and there
    // is no local edit.
    QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), [this, orderId, itemId] {
        if (const std::optional<Order> held = orderById(orderId)) {
            Order::Changes changes;
            changes.items = rules::remainingItems(held->items, itemId);
            replaceHeldOrder(held->copyWith(changes));
        }
    });
    co_await std::move(queued);
}

// ---- quality issues ---------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::saveQualityIssue(Order order, QString description, QString issueType,
                                                               double extraCost, double extraPowderKg)
{
    // Not a coroutine itself: the arguments are gathered in one issue that moves into the action,
    // and the action's task is returned directly. The id is assigned later, in
    // saveQualityIssueNow.
    QualityIssue issue;
    issue.orderId = order.id;
    issue.issueType = issueType;
    issue.description = description.trimmed();
    issue.extraCost = extraCost;
    issue.extraPowderKg = extraPowderKg;
    return runAsAction(&AppStore::saveQualityIssueNow, std::move(issue));
}

QCoro::Task<void> AppStore::saveQualityIssueNow(QualityIssue issue)
{
    // Without a workshop there is nowhere to record the issue; saying so beats reporting a save that did not happen.
    if (!m_data.companyId)
        throw StateError(QStringLiteral("Wybierz lakiernię."));
    // Generated before queueing, so the stored operation holds the complete row and sending it
    // again names the same id.
    issue.id = generateUuid();
    Json payload = Json::object();
    payload["table"] = "quality_issues";
    payload["data"] = issue.toRow(*m_data.companyId);
    QCoro::Task<bool> queued = queueOperation(QStringLiteral("upsert"), std::move(payload));
    co_await std::move(queued);
}

} // namespace tinctoria
