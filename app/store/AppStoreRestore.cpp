// The restore of a backup: the check of the chosen text, then every customer, paint card, order and applicator of
// the backup written to the backend one after another through the queue, and the lists merged with them.

#include "store/AppStore.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "base/Ids.h"
#include "records/OrderRequestRows.h"
#include "store/AppStoreRules.h"
#include "store/PendingQueue.h"
#include "store/RecordOperations.h"
#include "sync/BackupCheck.h"
#include "sync/BackupTexts.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <memory>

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

// The four lists a restore merges, as the store holds them or as the backup gives them.
struct RestoredLists {
    QList<Customer> customers;
    QList<Order> orders;
    QList<Powder> powders;
    QList<Applicator> applicators;

    // Whether every list is still the very same (unchanged) list as the other's.
    bool isSharedWith(const RestoredLists& other) const
    {
        return customers.isSharedWith(other.customers) && orders.isSharedWith(other.orders)
               && powders.isSharedWith(other.powders) && applicators.isSharedWith(other.applicators);
    }
};

// The backup's records merged into the lists by id, each list in the order the store keeps it.
void mergeRestored(RestoredLists& lists, const RestoredLists& restored)
{
    rules::upsertAllByKey(lists.customers, restored.customers);
    rules::upsertAllByKey(lists.orders, restored.orders);
    rules::upsertAllByKey(lists.powders, restored.powders);
    rules::upsertAllByKey(lists.applicators, restored.applicators);
    rules::sortCustomers(lists.customers);
    rules::sortPowdersByRal(lists.powders);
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
    // Whatever grows with the backup is made on workers: the rows and payloads of the queued operations, and the
    // store's lists merged with the backup's records and sorted, the two side by side. The UI thread queues the
    // operations and swaps the lists in.
    const QString company = m_data.companyId.value_or(QString());
    const RestoredLists held{m_data.customers, m_data.orders, m_data.powders, m_data.applicators};
    const QList<CoatingRecord> heldCoatingRecords = m_data.coatingRecords;
    const QList<CoatingRecord> coatingRecords = contents.coatingRecords;
    QPointer<AppStore> self(this);
    // Pointers, so that nothing of them is copied on the way back.
    QFuture<std::shared_ptr<const RestoredLists>> reading = runOnWorker([contents = std::move(contents)] {
        auto restored = std::make_shared<RestoredLists>();
        restored->customers = contents.customers;
        restored->powders = contents.powders;
        restored->applicators = contents.applicators;
        restored->orders.reserve(contents.orders.size());
        for (const Order& order : contents.orders)
            restored->orders.append(withItemIds(order));
        return std::shared_ptr<const RestoredLists>(std::move(restored));
    });
    const std::shared_ptr<const RestoredLists> restoredLists = co_await reading;
    if (!self || isDisposed())
        co_return;

    QFuture<std::shared_ptr<QList<NewOperation>>> building = runOnWorker([restoredLists, company] {
        // One change of the queue: written to the data file together, sent in this order. A refusal stops the
        // restore at that record (the ones before it stay on the server) and leaves every list as it was.
        const RestoredLists& restored = *restoredLists;
        auto built = std::make_shared<QList<NewOperation>>();
        QList<NewOperation>& operations = *built;
        operations.reserve(restored.customers.size() + restored.powders.size() + restored.orders.size()
                           + restored.applicators.size());
        const auto upsert = [&operations](const char* table, Json row) {
            Json payload = Json::object();
            payload["table"] = table;
            payload["data"] = std::move(row);
            operations.append({QStringLiteral("upsert"), copyOperationPayload(std::move(payload)), nullptr, true});
        };
        for (const Customer& customer : std::as_const(restored.customers))
            upsert("customers", customer.toRow(company));
        for (const Powder& powder : std::as_const(restored.powders))
            upsert("powders", powder.toRow(company));
        for (const Order& order : std::as_const(restored.orders)) {
            Json items = Json::array();
            for (const OrderItem& item : order.items)
                items.push_back(item.toRow(company, order.id));
            Json payload = Json::object();
            payload["order"] = orderRestoreRow(order, company);
            payload["items"] = std::move(items);
            operations.append({QStringLiteral("create_order"), copyOperationPayload(std::move(payload)),
                               &sendRestoredOrderOnce, true});
        }
        for (const Applicator& applicator : std::as_const(restored.applicators))
            upsert("applicators", applicator.toRow(company));
        return built;
    });
    QFuture<std::shared_ptr<const RestoredLists>> merging = runOnWorker([restoredLists, held] {
        auto merged = std::make_shared<RestoredLists>(held);
        mergeRestored(*merged, *restoredLists);
        return std::shared_ptr<const RestoredLists>(std::move(merged));
    });
    const std::shared_ptr<QList<NewOperation>> operations = co_await building;
    const std::shared_ptr<const RestoredLists> merged = co_await merging;
    if (!self || isDisposed())
        co_return;

    const auto apply = [this, held, restoredLists, merged, coatingRecords] {
        // A list changed while the worker merged (by another change of the store) is merged again, here, from what
        // it holds now; the others take the worker's lists.
        RestoredLists now{m_data.customers, m_data.orders, m_data.powders, m_data.applicators};
        if (!now.isSharedWith(held)) {
            mergeRestored(now, *restoredLists);
        } else {
            now = *merged;
        }
        m_data.customers = now.customers;
        m_data.orders = now.orders;
        m_data.powders = now.powders;
        m_data.applicators = now.applicators;
        m_data.coatingRecords = coatingRecords;
    };
    // Taken back when the one write of an unsent restore fails (the queue then writes the change only once).
    const auto undo = [this, held, heldCoatingRecords] {
        m_data.customers = held.customers;
        m_data.orders = held.orders;
        m_data.powders = held.powders;
        m_data.applicators = held.applicators;
        m_data.coatingRecords = heldCoatingRecords;
    };
    // Without a company there is nothing on the server to write into: rows without a company would be refused at
    // their first send and hold up every change queued after them. The backup then stays on this device.
    if (operations->isEmpty() || !m_data.companyId) {
        apply();
        QCoro::Task<void> save = saveLocalData();
        co_await std::move(save);
    } else {
        QCoro::Task<bool> queued = m_queue->queueChange(std::move(*operations), apply, undo);
        co_await std::move(queued);
    }
    m_actionNotice = backup_texts::restored;
}

} // namespace tinctoria
