// The restore of a backup: the check of the chosen text, then every customer, paint card, order and applicator of
// the backup written to the backend one after another through the queue, and the lists merged with them.

#include "store/AppStore.h"

#include "store/PendingQueue.h"
#include "store/RecordOperations.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "base/Ids.h"
#include "records/OrderRequestRows.h"
#include "store/AppStoreRules.h"
#include "sync/BackupCheck.h"
#include "sync/BackupTexts.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace tinctoria {

namespace {

// The order row of a restored order, columns in the order the restore writes them: every field of the record, so
// the server holds the order as the backup does.
Json orderRestoreRow(const Order& order, const QString& companyId)
{
    Json row = Json::object();
    row["id"] = json::utf8(order.id);
    row["company_id"] = json::utf8(companyId);
    row["customer_id"] = customerIdColumn(order);
    row["walk_in_name"] = json::utf8(order.walkInName);
    row["walk_in_phone"] = json::utf8(order.walkInPhone);
    row["is_internal"] = order.isInternal;
    if (!order.coatingMeasurements.isEmpty()) {
        Json measurements = Json::array();
        for (const CoatingMeasurement& measurement : order.coatingMeasurements)
            measurements.push_back(measurement.toJson());
        row["coating_measurements"] = std::move(measurements);
    }
    row["is_wheel_renovation"] = order.isWheelRenovation;
    row["requires_stripping"] = order.requiresStripping;
    row["requires_cnc_turning"] = order.requiresCncTurning;
    row["order_number"] = json::utf8(order.number);
    row["status"] = json::utf8(name(order.status));
    row["accepted_by_name"] = json::utf8(order.acceptedByName);
    row["weight_kg"] = json::value(order.weightKg);
    row["received_at"] = json::utf8(order.receivedAt.toUtc().toIso());
    row["due_at"] = utcIsoOrNull(order.dueAt);
    row["collected_at"] = utcIsoOrNull(order.collectedAt);
    row["internal_notes"] = json::utf8(order.notes);
    putWorkAndPricingColumns(row, order);
    row["primer_powder_id"] = nullableText(order.primerPowderId);
    row["primer_powder_kg"] = order.primerPowderKg;
    row["reserved_powder_id"] = nullableText(order.reservedPowderId);
    row["reserved_powder_kg"] = order.reservedPowderKg;
    row["fuel_used"] = order.fuelUsed;
    row["fuel_unit"] = json::utf8(order.fuelUnit);
    row["powder_cost"] = order.powderCost;
    row["energy_cost"] = order.energyCost;
    row["labor_cost"] = order.laborCost;
    row["other_cost"] = order.otherCost;
    row["amount_paid"] = order.amountPaid;
    row["payment_status"] = json::utf8(order.paymentStatus);
    // The calendar date as held, without moving it to UTC (a due date set near midnight keeps its day).
    if (order.paymentDueAt) {
        const QString held = order.paymentDueAt->toIso();
        row["payment_due_at"] = json::utf8(held.left(held.indexOf(QLatin1Char('T'))));
    } else {
        row["payment_due_at"] = nullptr;
    }
    return row;
}

// Items restored without an id get one here, once: the same id goes to the server and stays in the held copy, so
// an edit before the next refresh changes that item instead of adding a second one.
Order withItemIds(const Order& order)
{
    const bool complete =
        std::all_of(order.items.cbegin(), order.items.cend(), [](const OrderItem& item) { return !item.id.isEmpty(); });
    if (complete)
        return order;
    QList<OrderItem> items = order.items;
    for (OrderItem& item : items)
        item = rules::withItemId(item);
    Order::Changes changes;
    changes.items = items;
    return order.copyWith(changes);
}

} // namespace

BackupContents AppStore::backupContents() const
{
    BackupContents contents;
    contents.customers = m_data.customers;
    contents.orders = m_data.orders;
    contents.powders = m_data.powders;
    contents.applicators = m_data.applicators;
    contents.coatingRecords = m_data.coatingRecords;
    return contents;
}

QCoro::Task<std::optional<QString>> AppStore::validateBackup(QString text)
{
    // The member and the store's activity are checked before and again after the text is read, which happens off
    // the UI thread and may take a moment for a large backup.
    const auto refusal = [this]() -> std::optional<QString> {
        if (m_data.companyId && !isOwner())
            return backup_texts::ownerOnly;
        if (m_actionBusy || m_refreshing || !m_data.pendingOperations.isEmpty())
            return backup_texts::syncFirst;
        return std::nullopt;
    };
    if (const std::optional<QString> refused = refusal())
        co_return refused;

    BackupCheckContext context;
    context.companyId = m_data.companyId;
    for (const Customer& customer : std::as_const(m_data.customers))
        context.customerIds.insert(customer.id);
    for (const Powder& powder : std::as_const(m_data.powders))
        context.powderIds.insert(powder.id);
    QPointer<AppStore> self(this);
    QFuture<BackupCheckResult> checking =
        runOnWorker([text = std::move(text), context]() { return checkBackupText(text, context); });
    BackupCheckResult checked = co_await checking;
    if (!self || isDisposed())
        co_return storeClosedText;
    if (checked.refusal)
        co_return checked.refusal;
    if (const std::optional<QString> refused = refusal())
        co_return refused;
    if (m_data.companyId != context.companyId)
        co_return backup_texts::otherCompany;

    QCoro::Task<std::optional<QString>> restore = restoreBackupData(std::move(checked.contents));
    co_return co_await std::move(restore);
}

QCoro::Task<std::optional<QString>> AppStore::restoreBackupData(BackupContents contents)
{
    return runAsAction(&AppStore::restoreBackupDataNow, std::move(contents));
}

QCoro::Task<void> AppStore::restoreBackupDataNow(BackupContents contents)
{
    const QString company = m_data.companyId.value_or(QString());
    for (Order& order : contents.orders)
        order = withItemIds(order);

    // One change of the queue: written to the data file together, sent in this order. A refusal stops the restore
    // at that record (the ones before it stay on the server) and leaves every list as it was.
    QList<NewOperation> operations;
    for (const Customer& customer : std::as_const(contents.customers)) {
        Json payload = Json::object();
        payload["table"] = "customers";
        payload["data"] = customer.toRow(company);
        operations.append({QStringLiteral("upsert"), std::move(payload)});
    }
    for (const Powder& powder : std::as_const(contents.powders)) {
        Json payload = Json::object();
        payload["table"] = "powders";
        payload["data"] = powderToRow(powder);
        operations.append({QStringLiteral("upsert"), std::move(payload)});
    }
    for (const Order& order : std::as_const(contents.orders)) {
        Json items = Json::array();
        for (const OrderItem& item : order.items)
            items.push_back(item.toRow(company, order.id));
        Json payload = Json::object();
        payload["order"] = orderRestoreRow(order, company);
        payload["items"] = std::move(items);
        operations.append({QStringLiteral("create_order"), std::move(payload), &sendRestoredOrderOnce});
    }
    for (const Applicator& applicator : std::as_const(contents.applicators)) {
        Json payload = Json::object();
        payload["table"] = "applicators";
        payload["data"] = applicator.toRow(company);
        operations.append({QStringLiteral("upsert"), std::move(payload)});
    }

    const auto apply = [this, contents] {
        rules::upsertAllByKey(m_data.customers, contents.customers);
        rules::upsertAllByKey(m_data.orders, contents.orders);
        rules::upsertAllByKey(m_data.powders, contents.powders);
        rules::upsertAllByKey(m_data.applicators, contents.applicators);
        m_data.coatingRecords = contents.coatingRecords;
        rules::sortCustomers(m_data.customers);
        rules::sortPowdersByRal(m_data.powders);
    };
    // Without a company there is nothing on the server to write into: rows without a company would be refused at
    // their first send and hold up every change queued after them. The backup then stays on this device.
    if (operations.isEmpty() || !m_data.companyId) {
        apply();
        QCoro::Task<void> save = saveLocalData();
        co_await std::move(save);
    } else {
        QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), apply);
        co_await std::move(queued);
    }
    m_actionNotice = backup_texts::restored;
}

} // namespace tinctoria
