// Order operations of the store: new orders on the creation chain, edits with their paint reservations, money,
// items, quality issues, photos, release rules, numbers and the team. Every write goes through queueOperation, so it
// is visible at once, survives a restart and reaches the backend when it can.

#include "store/AppStore.h"

#include "base/Ids.h"
#include "records/PowderValidation.h"
#include "store/AppStoreRules.h"
#include "backend/BackendClient.h"
#include "backend/NetworkErrors.h"
#include "records/OrderEdits.h"
#include "records/OrderPricing.h"
#include "records/QualityIssue.h"
#include "backend/RestQuery.h"
#include "backend/StorageClient.h"
#include "base/Clock.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <cmath>
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace tinctoria {

// This only declares the category; it must be defined exactly once in the program, or linking
// fails.
Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace {

// Thrown when a deferred action or send starts after the store has been destroyed; a QPointer that
// has become null reveals it.
const QString storeClosedText = QStringLiteral("Magazyn danych został zamknięty.");
const QString itemsText =
    QStringLiteral("Sprawdź nazwę, ilość i powierzchnię pozycji zlecenia. Powierzchnię możesz uzupełnić później.");
const QString walkInText = QStringLiteral("Podaj imię i telefon klienta jednorazowego.");
const QString weightText = QStringLiteral("Podaj prawidłową wagę zlecenia w kg (maks. 3 miejsca po przecinku).");
const QString topcoatText =
    QStringLiteral("Wybierz farbę nawierzchniową. Farba podkładowa nie może być użyta jako nawierzchniowa.");
const QString primerText =
    QStringLiteral("Wybierz farbę podkładową. Farba nawierzchniowa nie może być użyta jako podkład.");
const QString orderGoneText = QStringLiteral("Zlecenie nie jest już dostępne.");
const QString orderPhotosBucket = QStringLiteral("order-photos");
// Link lifetime in seconds, so one hour, used both after an upload and when a link is loaded.
constexpr int photoLinkSeconds = 3600;

// A missing value becomes JSON null, while an empty text stays an empty string; the two are not
// interchangeable in a row.
Json nullableText(const std::optional<QString>& text)
{
    return text ? Json(json::utf8(*text)) : Json();
}

// Instants go to the backend in UTC, whatever zone the record holds them in.
Json utcIsoOrNull(const std::optional<Instant>& instant)
{
    return instant ? Json(json::utf8(instant->toUtc().toIso())) : Json();
}

// An area of 0 is accepted because it may be filled in later, but the quantity must be at least 1.
// The isfinite test is needed for infinity, which would pass the comparison with 0.
bool isValidItemValues(const QString& name, qint64 quantity, double areaM2)
{
    return !name.trimmed().isEmpty() && quantity > 0 && std::isfinite(areaM2) && areaM2 >= 0.0;
}

// The work and pricing columns, the same in a new order and in an edit of a held one; they come last in both rows.
void putWorkAndPricingColumns(Json& row, const Order& order)
{
    row["requires_sandblasting"] = order.requiresSandblasting;
    row["sandblasting_price_per_m2"] = order.sandblastingPricePerM2;
    row["sandblasting_billing_mode"] = json::utf8(order.sandblastingBillingMode);
    row["sandblasting_hourly_rate"] = order.sandblastingHourlyRate;
    row["sandblasting_hours"] = order.sandblastingHours;
    row["requires_surface_preparation"] = order.requiresSurfacePreparation;
    row["surface_preparation_billing_mode"] = json::utf8(order.surfacePreparationBillingMode);
    row["surface_preparation_price_per_m2"] = order.surfacePreparationPricePerM2;
    row["surface_preparation_hourly_rate"] = order.surfacePreparationHourlyRate;
    row["surface_preparation_hours"] = order.surfacePreparationHours;
    row["painting_price_per_m2"] = order.paintingPricePerM2;
    row["painting_billing_mode"] = json::utf8(order.paintingBillingMode);
    row["painting_price_per_item"] = order.paintingPricePerItem;
    row["add_vat"] = order.addVat;
    row["revenue_gross"] = order.revenueGross;
    row["requires_primer"] = order.requiresPrimer;
    row["primer_price_per_m2"] = order.primerPricePerM2;
    row["primer_billing_mode"] = json::utf8(order.primerBillingMode);
    row["primer_price_per_item"] = order.primerPricePerItem;
    row["requires_topcoat"] = order.requiresTopcoat;
    row["requires_clearcoat"] = order.requiresClearcoat;
    row["clearcoat_price_per_m2"] = order.clearcoatPricePerM2;
    row["clearcoat_billing_mode"] = json::utf8(order.clearcoatBillingMode);
    row["clearcoat_price_per_item"] = order.clearcoatPricePerItem;
    // Clear coat is the one layer whose card and kilograms travel in the row itself. Topcoat and
    // primer go beside the row in a new order, and as separate reservation operations after an
    // edit.
    row["clearcoat_powder_id"] = nullableText(order.clearcoatPowderId);
    row["clearcoat_powder_kg"] = order.clearcoatPowderKg;
}

// Whom the order is for: the customer, or none for internal and walk-in orders.
Json customerIdColumn(const Order& order)
{
    return order.isInternal || order.isWalkIn() ? Json() : Json(json::utf8(order.customerId));
}

// The columns of a new order as the intake RPC takes them; costs and payment are left to the backend's defaults.
Json orderIntakeRow(const Order& order, const QString& companyId)
{
    Json row = Json::object();
    row["id"] = json::utf8(order.id);
    row["company_id"] = json::utf8(companyId);
    row["customer_id"] = customerIdColumn(order);
    row["walk_in_name"] = json::utf8(order.walkInName);
    row["walk_in_phone"] = json::utf8(order.walkInPhone);
    row["is_internal"] = order.isInternal;
    row["is_wheel_renovation"] = order.isWheelRenovation;
    row["requires_stripping"] = order.requiresStripping;
    row["requires_cnc_turning"] = order.requiresCncTurning;
    row["order_number"] = json::utf8(order.number);
    row["status"] = json::utf8(name(order.status));
    row["accepted_by_name"] = json::utf8(order.acceptedByName);
    row["weight_kg"] = json::value(order.weightKg);
    row["received_at"] = json::utf8(order.receivedAt.toUtc().toIso());
    row["due_at"] = utcIsoOrNull(order.dueAt);
    row["internal_notes"] = json::utf8(order.notes);
    putWorkAndPricingColumns(row, order);
    return row;
}

// Name and parameters are taken by value so that the coroutine frame owns them while the request
// runs. The store comes as a QPointer, so a send that starts after its destruction throws instead
// of using a dead object.
QCoro::Task<void> callRpc(QPointer<AppStore> store, QString name, Json params)
{
    if (!store)
        throw StateError(storeClosedText);
    co_await store->backend().rpc(name, params);
}

QCoro::Task<void> deleteRow(QPointer<AppStore> store, QString table, QString id)
{
    if (!store)
        throw StateError(storeClosedText);
    // The id filter is what limits the removal to a single row; it must stay on any request built
    // this way.
    co_await store->backend().from(table).remove().eq(QStringLiteral("id"), id).execute();
}

QCoro::Task<void> saveRecord(QPointer<AppStore> store, QString table, Json row)
{
    if (!store)
        throw StateError(storeClosedText);
    co_await store->saveCompanyRecord(table, std::move(row));
}

// The immediate send of a new order. The order is on the server once the RPC has answered; an answer the device
// cannot read (no order number in it) must not undo the order here, so the local number stays until the next
// refresh reads the server's.
QCoro::Task<void> sendOrderIntake(QPointer<AppStore> store, Json payload)
{
    if (!store)
        throw StateError(storeClosedText);
    // Only an unreadable answer is swallowed. Other errors, such as a lost connection or a refusal
    // by the backend, leave this coroutine and reach whoever awaits the send.
    try {
        co_await store->replayCreateOrderIntake(std::move(payload));
    } catch (const FormatError& error) {
        qCWarning(lcStore).noquote() << "Order accepted without a readable number:" << error.message();
    }
}

// No card and a card that is no longer held both cost 0, so the matching term in the powder cost
// of an edit simply disappears.
double unitCostOf(const QList<Powder>& powders, const std::optional<QString>& powderId)
{
    if (!powderId)
        return 0.0;
    for (const Powder& powder : powders) {
        if (powder.id == *powderId)
            return powder.unitCost;
    }
    return 0.0;
}

// One load of an order's photo link that later callers wait for instead of starting their own.
struct PhotoLinkLoad {
    bool done = false;
    // Empty both when the order has no photo and when loading failed; waiters cannot tell the two
    // apart.
    std::optional<QString> link;
    // Coroutines suspended on this load. The loader takes them out of the list before resuming, so
    // no handle is resumed twice.
    std::vector<std::coroutine_handle<>> waiters;
};

// Awaiter for a load started by another caller. It suspends only while the load is running and
// holds its own reference, which keeps the result alive until await_resume has copied it.
struct PhotoLinkWait {
    std::shared_ptr<PhotoLinkLoad> load;
    bool await_ready() const noexcept { return load->done; }
    void await_suspend(std::coroutine_handle<> waiting) { load->waiters.push_back(waiting); }
    std::optional<QString> await_resume() const { return load->link; }
};

} // namespace

// ---- shared helpers ---------------------------------------------------------------------------------------------

bool AppStore::isOrderSettled(const QString& orderId) const
{
    return std::any_of(m_coatingRecords.cbegin(), m_coatingRecords.cend(),
                       [&orderId](const CoatingRecord& record) { return record.orderId == orderId; });
}

// Overwrites the order in place, so its position in the list stays the same. If the order is gone
// it returns false and inserts nothing, which keeps a late answer from bringing a deleted order
// back. It does not save; the caller does that.
bool AppStore::replaceHeldOrder(const Order& order)
{
    for (Order& held : m_orders) {
        if (held.id == order.id) {
            held = order;
            return true;
        }
    }
    return false;
}

// ---- new orders -------------------------------------------------------------------------------------------------

QCoro::Task<void> AppStore::createOrder(Order order)
{
    QPointer<AppStore> self(this);
    // This lambda is a plain function that returns the task of submitNewOrder, not a coroutine
    // itself. Its captures therefore need to last only for the call, because submitNewOrder takes
    // its own copy of the order.
    auto action = [self, order]() -> QCoro::Task<void> {
        if (!self)
            throw StateError(storeClosedText);
        return self->submitNewOrder(order);
    };
    auto pending = m_orderCreationChain.run(std::move(action));
    co_await std::move(pending);
}

// Validates, shows the order locally, queues it, and takes it back if the queue operation fails.
// Nothing is changed before the last check has passed, so a validation error needs no rollback.
QCoro::Task<void> AppStore::submitNewOrder(Order order)
{
    // A second save of the same editor state creates nothing.
    if (orderById(order.id))
        co_return;

    // The summary fields and every listed item must be valid. An empty item list passes all_of,
    // which is fine because the single item made from the summary below has then been checked
    // through the summary.
    const bool itemsValid =
        isValidItemValues(order.itemName, order.quantity, order.areaM2)
        && std::all_of(order.items.cbegin(), order.items.cend(), [](const OrderItem& item) {
               return isValidItemValues(item.name, item.quantity, item.areaM2);
           });
    if (!itemsValid)
        throw StateError(itemsText);
    // A card left over from an earlier choice is dropped before the card checks, so it can neither
    // cause a refusal nor be reserved for an order without a topcoat.
    if (!order.requiresTopcoat) {
        Order::Changes changes;
        changes.clearReservedPowder = true;
        changes.reservedPowderKg = 0.0;
        order = order.copyWith(changes);
    }
    // A walk-in order needs both a name and a phone, and blanks do not count. Internal orders and
    // orders with a customer id are exempt.
    if (!order.isInternal && order.customerId.isEmpty()
        && (order.walkInName.trimmed().isEmpty() || order.walkInPhone.trimmed().isEmpty()))
        throw StateError(walkInText);
    if (!isValidPowderKg(order.weightKg))
        throw StateError(weightText);
    // Own production needs both rights; the right to edit orders alone is not enough.
    if (order.isInternal && !(m_canEditOrders && m_canManageInternalProduction))
        throw StateError(QStringLiteral("Brak uprawnień do produkcji własnej."));
    if (order.reservedPowderId) {
        const std::optional<Powder> topcoat = powderById(*order.reservedPowderId);
        // A card missing from the held powders is refused just like a primer or a clear coat.
        if (!topcoat || topcoat->isPrimer || topcoat->category == PaintCategory::clearcoat)
            throw StateError(topcoatText);
    }
    if (order.primerPowderId) {
        const std::optional<Powder> primer = powderById(*order.primerPowderId);
        if (!primer || !primer->isPrimer)
            throw StateError(primerText);
    }
    validateClearcoatPowder(m_powders, order.requiresClearcoat, order.clearcoatPowderId);

    // The item ids are settled here, before the rows are built, because the payload and the local
    // copy must agree on them. Later edits and deletions address an item by this id.
    QList<OrderItem> items;
    // An order entered without items gets one built from its summary, so the intake sends at least
    // one item row.
    if (order.items.isEmpty()) {
        OrderItem item;
        item.id = generateUuid();
        item.name = order.itemName;
        item.quantity = order.quantity;
        item.areaM2 = order.areaM2;
        item.ralColor = order.ralColor;
        items.append(item);
    } else {
        for (const OrderItem& item : std::as_const(order.items))
            items.append(rules::withItemId(item));
    }

    const QString companyId = m_companyId.value_or(QString());
    Json itemRows = Json::array();
    for (const OrderItem& item : std::as_const(items))
        itemRows.push_back(item.toRow(companyId, order.id));
    Json payload = Json::object();
    payload["atomic"] = true;
    payload["order"] = orderIntakeRow(order, companyId);
    payload["items"] = std::move(itemRows);
    payload["topcoat_id"] = nullableText(order.reservedPowderId);
    payload["topcoat_kg"] = order.reservedPowderKg;
    payload["primer_id"] = nullableText(order.primerPowderId);
    payload["primer_kg"] = order.primerPowderKg;

    // The local copy keeps the submitted summary; only what the backend sets itself starts from its defaults.
    Order local = order;
    local.items = items;
    local.fuelUsed = 0.0;
    local.fuelUnit = QStringLiteral("m³");
    local.energyCost = 0.0;
    local.laborCost = 0.0;
    local.otherCost = 0.0;
    local.amountPaid = 0.0;
    local.paymentStatus = QStringLiteral("unpaid");
    local.paymentDueAt.reset();
    local.collectedAt.reset();
    // Inserted before the first co_await, so the order is visible while it is being sent, and a
    // second save with the same id finds it and stops at the top of this method.
    m_orders.prepend(local);

    QPointer<AppStore> self(this);
    // C++ does not allow co_await inside a catch handler. The error is therefore kept here, and
    // the rollback, which has to await the save, runs after the try block.
    std::exception_ptr failure;
    try {
        std::function<QCoro::Task<void>()> send = [self, payload]() { return sendOrderIntake(self, payload); };
        auto queued = queueOperation(QStringLiteral("create_order"), payload, std::move(send));
        co_await std::move(queued);
    } catch (...) {
        failure = std::current_exception();
    }
    // Without a store there is no list left to correct, but a failure must still reach the
    // awaiting caller.
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    if (failure) {
        const QString id = order.id;
        // Removed by id and not by position, because the list may have changed while the operation
        // was being awaited.
        m_orders.removeIf([&id](const Order& held) { return held.id == id; });
        try {
            co_await saveLocalData();
        } catch (const std::exception& error) {
            // The refusal is what the caller must see; the file is written again by the next change.
            qCWarning(lcStore).noquote() << "Saving after a refused order failed:" << errorText(error);
        }
        std::rethrow_exception(failure);
    }
    co_await saveLocalData();
}

// ---- edits and reservations ---------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::saveOrderEdits(Order order, OrderEdits edits)
{
    QPointer<AppStore> self(this);
    auto action = [self, order, edits]() -> QCoro::Task<void> {
        if (!self)
            throw StateError(storeClosedText);
        return self->saveOrderEditsNow(order, edits);
    };
    auto pending = runAction(std::move(action));
    co_return co_await std::move(pending);
}

// Normalises the edits, resolves the card of each layer, prices the result and only then starts
// writing: the patch first, then the primer reservation, then the topcoat reservation. The held
// order is replaced last, so an error along the way leaves it unchanged locally.
QCoro::Task<void> AppStore::saveOrderEditsNow(Order order, OrderEdits edits)
{
    if (order.isWheelRenovation) {
        // Wheels are billed per set or per item, and any mode other than set falls back to item.
        // The prices zeroed below do not apply to wheels; clearing them keeps values from another
        // kind of order out of the new total.
        edits.paintingBillingMode =
            edits.paintingBillingMode == QLatin1String("set") ? QStringLiteral("set") : QStringLiteral("item");
        edits.paintingPricePerM2 = 0.0;
        edits.primerPricePerItem = 0.0;
        edits.primerPricePerM2 = 0.0;
        edits.clearcoatPricePerItem = 0.0;
        edits.clearcoatPricePerM2 = 0.0;
        edits.sandblastingHourlyRate = 0.0;
        edits.sandblastingPricePerM2 = 0.0;
        edits.surfacePreparationHourlyRate = 0.0;
        edits.surfacePreparationPricePerM2 = 0.0;
    }
    if (!isValidPowderKg(edits.weightKg))
        throw StateError(weightText);

    const std::optional<QString> topcoat = edits.requiresTopcoat ? edits.topcoatPowderId : std::nullopt;
    const double editedTopcoatKg = edits.requiresTopcoat ? edits.topcoatPowderKg : 0.0;
    // Three outcomes: no card if the layer is dropped or the card cleared, the newly chosen card
    // if there is one, otherwise the card the order already has. Topcoat and primer have no such
    // fallback; an empty choice there removes the card.
    std::optional<QString> clearcoat;
    if (!edits.clearClearcoatPowder && edits.requiresClearcoat)
        clearcoat = edits.clearcoatPowderId ? edits.clearcoatPowderId : order.clearcoatPowderId;
    const bool settled = isOrderSettled(order.id);
    // Once settled, the stored kilograms stay whatever the editor sends. Before that, no card
    // means 0 kg.
    const double clearcoatKg = settled ? order.clearcoatPowderKg : (clearcoat ? edits.clearcoatPowderKg : 0.0);

    // After painting, the stock has been reduced for exactly these cards, so a change of layer or
    // card is refused. Other fields, such as notes, prices or the due date, can still be edited.
    if (settled
        && (edits.requiresTopcoat != order.requiresTopcoat || edits.requiresClearcoat != order.requiresClearcoat
            || clearcoat != order.clearcoatPowderId || edits.requiresPrimer != order.requiresPrimer
            || edits.primerPowderId != order.primerPowderId || topcoat != order.reservedPowderId))
        throw StateError(
            QStringLiteral("Farby zostały już rozliczone w magazynie. Nie można zmienić warstw po malowaniu."));
    validateClearcoatPowder(m_powders, edits.requiresClearcoat, clearcoat);
    if (topcoat) {
        // An edited order may keep a clear-coat card as its top coat; only a primer is refused.
        const std::optional<Powder> card = powderById(*topcoat);
        if (!card || card->isPrimer)
            throw StateError(topcoatText);
    }
    if (edits.primerPowderId) {
        const std::optional<Powder> card = powderById(*edits.primerPowderId);
        if (!card || !card->isPrimer)
            throw StateError(primerText);
    }
    // Changed kilograms on a settled order are not refused but replaced by the stored ones, here
    // and for the topcoat below.
    const double primerKg = settled ? order.primerPowderKg : edits.primerPowderKg;
    const double topcoatKg = settled ? order.reservedPowderKg : editedTopcoatKg;

    double powderCost = order.powderCost;
    if (!settled) {
        // Swaps the old reservations for the new ones at today's unit costs and leaves the rest of
        // the stored cost alone. With 120.00 stored, 2 kg at 40.00 replaced by 3 kg at 50.00 gives
        // 120 - 80 + 150 = 190.00. Unchanged layers cancel out.
        powderCost = order.powderCost - order.reservedPowderKg * unitCostOf(m_powders, order.reservedPowderId)
                     + topcoatKg * unitCostOf(m_powders, topcoat)
                     - order.primerPowderKg * unitCostOf(m_powders, order.primerPowderId)
                     + primerKg * unitCostOf(m_powders, edits.primerPowderId)
                     - order.clearcoatPowderKg * unitCostOf(m_powders, order.clearcoatPowderId)
                     + clearcoatKg * unitCostOf(m_powders, clearcoat);
        // The stored cost may rest on older unit costs. With 50.00 stored and a removed
        // reservation of 2 kg now worth 80.00, the sum would be -30.00, so it is cut to 0.
        powderCost = std::max(0.0, powderCost);
    }

    Order::Changes changes;
    changes.customerId = edits.customerId;
    changes.walkInName = edits.walkInName;
    changes.walkInPhone = edits.walkInPhone;
    changes.dueAt = edits.dueAt;
    changes.notes = edits.notes;
    changes.requiresStripping = edits.requiresStripping;
    changes.requiresCncTurning = edits.requiresCncTurning;
    changes.weightKg = edits.weightKg;
    changes.clearWeight = edits.clearWeight;
    changes.requiresSandblasting = edits.requiresSandblasting;
    changes.sandblastingPricePerM2 = edits.sandblastingPricePerM2;
    changes.sandblastingBillingMode = edits.sandblastingBillingMode;
    changes.sandblastingHourlyRate = edits.sandblastingHourlyRate;
    changes.sandblastingHours = edits.sandblastingHours;
    changes.requiresSurfacePreparation = edits.requiresSurfacePreparation;
    changes.surfacePreparationBillingMode = edits.surfacePreparationBillingMode;
    changes.surfacePreparationPricePerM2 = edits.surfacePreparationPricePerM2;
    changes.surfacePreparationHourlyRate = edits.surfacePreparationHourlyRate;
    changes.surfacePreparationHours = edits.surfacePreparationHours;
    changes.paintingPricePerM2 = edits.paintingPricePerM2;
    changes.paintingBillingMode = edits.paintingBillingMode;
    changes.paintingPricePerItem = edits.paintingPricePerItem;
    changes.addVat = edits.addVat;
    changes.requiresPrimer = edits.requiresPrimer;
    changes.primerPricePerM2 = edits.primerPricePerM2;
    changes.primerBillingMode = edits.primerBillingMode;
    changes.primerPricePerItem = edits.primerPricePerItem;
    changes.primerPowderId = edits.primerPowderId;
    // Either an id or the clear flag is given, so a removed primer is an explicit change. The
    // clear-coat and topcoat cards below follow the same pattern.
    changes.clearPrimerPowder = !edits.primerPowderId;
    changes.primerPowderKg = primerKg;
    changes.requiresTopcoat = edits.requiresTopcoat;
    changes.requiresClearcoat = edits.requiresClearcoat;
    changes.clearcoatPricePerM2 = edits.clearcoatPricePerM2;
    changes.clearcoatBillingMode = edits.clearcoatBillingMode;
    changes.clearcoatPricePerItem = edits.clearcoatPricePerItem;
    changes.clearcoatPowderId = clearcoat;
    changes.clearClearcoatPowder = !clearcoat;
    changes.clearcoatPowderKg = clearcoatKg;
    changes.reservedPowderId = topcoat;
    changes.clearReservedPowder = !topcoat;
    changes.reservedPowderKg = topcoatKg;
    changes.powderCost = powderCost;
    Order edited = order.copyWith(changes);
    Order::Changes revenue;
    // Revenue needs a second copy step because net and VAT are computed from the order with all
    // new prices and layers already in it. A net of 100.00 with 23.00 VAT is stored as 123.00.
    revenue.revenueGross = roundToGrosze(netTotal(edited) + vatTotal(edited));
    edited = edited.copyWith(revenue);

    // Tested on the merged order, because that is what will be stored. It still comes before the
    // first write.
    if (!edited.isInternal && edited.customerId.isEmpty()
        && (edited.walkInName.trimmed().isEmpty() || edited.walkInPhone.trimmed().isEmpty()))
        throw StateError(walkInText);

    Json patch = Json::object();
    patch["customer_id"] = customerIdColumn(edited);
    patch["walk_in_name"] = json::utf8(edited.walkInName);
    patch["walk_in_phone"] = json::utf8(edited.walkInPhone);
    patch["due_at"] = utcIsoOrNull(edited.dueAt);
    patch["internal_notes"] = json::utf8(edited.notes);
    patch["requires_stripping"] = edited.requiresStripping;
    patch["requires_cnc_turning"] = edited.requiresCncTurning;
    // Three cases: a cleared weight is sent as null, a given weight as a number, and with neither
    // the column is left out so that the patch does not touch it.
    if (edits.clearWeight)
        patch["weight_kg"] = Json();
    else if (edits.weightKg)
        patch["weight_kg"] = *edits.weightKg;
    // The clear-coat powder columns come from the edited order, which already holds the checked choice.
    putWorkAndPricingColumns(patch, edited);

    QPointer<AppStore> self(this);
    co_await patchOrder(order.id, std::move(patch));
    if (!self)
        co_return;
    // The reservation is sent only when card or kilograms changed, so an edit of the notes queues
    // the patch alone. A settled order is skipped because its paint has already been booked.
    if (!settled && (edits.primerPowderId != order.primerPowderId || primerKg != order.primerPowderKg)) {
        co_await reserveOrderPrimerPowder(edits.primerPowderId, order.id, primerKg);
        if (!self)
            co_return;
    }
    if (!settled && (topcoat != order.reservedPowderId || topcoatKg != order.reservedPowderKg)) {
        co_await reserveOrderPowder(topcoat, order.id, topcoatKg);
        if (!self)
            co_return;
    }
    // Reached only after the patch and any needed reservations have gone through the queue without
    // an error.
    replaceHeldOrder(edited);
    co_await saveLocalData();
}

// Queues the topcoat reservation of one order. An empty powderId is sent as null and not left out,
// so dropping the topcoat is also an explicit request. The local order is not changed here;
// saveOrderEditsNow does that.
QCoro::Task<void> AppStore::reserveOrderPowder(std::optional<QString> powderId, QString orderId, double kg)
{
    Json payload = Json::object();
    payload["target_company_id"] = json::value(m_companyId);
    payload["target_order_id"] = json::utf8(orderId);
    payload["target_powder_id"] = nullableText(powderId);
    payload["target_reserved_kg"] = kg;
    QPointer<AppStore> self(this);
    auto send = [self, payload]() {
        return callRpc(self, QStringLiteral("set_order_powder_reservation"), payload);
    };
    // The queued type and the RPC have different names, and both the queue entry and the direct
    // send carry the same payload.
    auto pending = queueOperation(QStringLiteral("reserve_order_powder"), payload, std::move(send));
    co_await std::move(pending);
}

// The primer counterpart of reserveOrderPowder, with the same payload fields but its own operation
// type and RPC. Mixing up the two would reserve the card for the wrong layer.
QCoro::Task<void> AppStore::reserveOrderPrimerPowder(std::optional<QString> powderId, QString orderId, double kg)
{
    Json payload = Json::object();
    payload["target_company_id"] = json::value(m_companyId);
    payload["target_order_id"] = json::utf8(orderId);
    payload["target_powder_id"] = nullableText(powderId);
    payload["target_reserved_kg"] = kg;
    QPointer<AppStore> self(this);
    auto send = [self, payload]() {
        return callRpc(self, QStringLiteral("set_order_primer_powder_reservation"), payload);
    };
    auto pending = queueOperation(QStringLiteral("reserve_order_primer_powder"), payload, std::move(send));
    co_await std::move(pending);
}

// The common path for changing columns of an existing order, used by edits, settlement, payment
// and item pricing. Only the columns in changes are sent. The held order is not updated here, so
// callers do that themselves and then save.
QCoro::Task<void> AppStore::patchOrder(QString orderId, Json changes)
{
    Json payload = Json::object();
    payload["target_company_id"] = json::value(m_companyId);
    payload["target_order_id"] = json::utf8(orderId);
    payload["changes"] = std::move(changes);
    QPointer<AppStore> self(this);
    auto send = [self, payload]() { return callRpc(self, QStringLiteral("patch_order"), payload); };
    auto pending = queueOperation(QStringLiteral("patch_order"), payload, std::move(send));
    co_await std::move(pending);
}

// ---- money ------------------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::saveOrderSettlement(Order order, double revenueGross, double powderCost,
                                                                  double laborCost, double otherCost)
{
    QPointer<AppStore> self(this);
    auto action = [self, order, revenueGross, powderCost, laborCost,
                                  otherCost]() -> QCoro::Task<void> {
        // The inner lambda captures nothing and takes everything as parameters. Parameters are
        // copied into the coroutine frame, while captures stay in the lambda object, which may be
        // destroyed while the coroutine is suspended. The other actions in this style need the
        // same care.
        return [](QPointer<AppStore> store, QString orderId, double revenue, double powder, double labor,
                  double other) -> QCoro::Task<void> {
            if (!store)
                throw StateError(storeClosedText);
            // All four amounts are checked before anything is queued, so one bad amount leaves the
            // other three unsaved too.
            for (const double amount : {revenue, powder, labor, other}) {
                if (!rules::isMoneyAmount(amount))
                    throw StateError(QStringLiteral(
                        "Sprawdź kwoty. Kwoty muszą być nieujemne i mieć najwyżej dwa miejsca po przecinku."));
            }
            if (!store->orderById(orderId))
                throw StateError(orderGoneText);
            Json changes = Json::object();
            changes["revenue_gross"] = revenue;
            changes["powder_cost"] = powder;
            changes["labor_cost"] = labor;
            changes["other_cost"] = other;
            co_await store->patchOrder(orderId, std::move(changes));
            if (!store)
                co_return;
            // The order is read again after the wait, and only the four amounts are put into it.
            // Changes made to other fields in the meantime survive.
            if (const std::optional<Order> held = store->orderById(orderId)) {
                Order::Changes settled;
                settled.revenueGross = revenue;
                settled.powderCost = powder;
                settled.laborCost = labor;
                settled.otherCost = other;
                store->replaceHeldOrder(held->copyWith(settled));
            }
            co_await store->saveLocalData();
        }(self, order.id, revenueGross, powderCost, laborCost, otherCost);
    };
    auto pending = runAction(std::move(action));
    co_return co_await std::move(pending);
}

// Stores the amount paid and the deadline, and derives the payment status from them and the
// revenue of the held order, not from the copy the caller passed.
QCoro::Task<std::optional<QString>> AppStore::saveOrderPayment(Order order, double amountPaid,
                                                               std::optional<QDate> paymentDueAt)
{
    QPointer<AppStore> self(this);
    auto action = [self, order, amountPaid, paymentDueAt]() -> QCoro::Task<void> {
        return [](QPointer<AppStore> store, QString orderId, double amount,
                  std::optional<QDate> deadline) -> QCoro::Task<void> {
            if (!store)
                throw StateError(storeClosedText);
            if (!rules::isMoneyAmount(amount))
                throw StateError(
                    QStringLiteral("Podaj nieujemną kwotę płatności, maksymalnie z dwoma miejscami po przecinku."));
            const std::optional<Order> current = store->orderById(orderId);
            if (!current)
                throw StateError(orderGoneText);
            // Amounts are compared as whole grosze, so 123.45 becomes 12345 and a full payment is
            // not missed over a binary fraction.
            const qint64 paid = std::llround(amount * 100.0);
            const qint64 gross = std::llround(current->revenueGross * 100.0);
            const QDate today = Clock::nowLocal().toDateTime().date();
            QString status;
            // With 12300 due, 12300 paid is paid and 5000 is partial, even past the deadline.
            // Nothing paid is overdue if the deadline lies before today, so a deadline of today is
            // still unpaid. An order with zero revenue does not become paid.
            if (paid >= gross && gross > 0)
                status = QStringLiteral("paid");
            else if (paid == 0)
                status = deadline && *deadline < today ? QStringLiteral("overdue") : QStringLiteral("unpaid");
            else
                status = QStringLiteral("partial");

            Json changes = Json::object();
            changes["amount_paid"] = double(paid) / 100.0;
            // Sent as a plain date without a time zone, so the day cannot shift in transit;
            // without a deadline, null clears the column.
            changes["payment_due_at"] =
                deadline ? Json(json::utf8(deadline->toString(QStringLiteral("yyyy-MM-dd")))) : Json();
            changes["payment_status"] = json::utf8(status);
            co_await store->patchOrder(orderId, std::move(changes));
            if (!store)
                co_return;
            if (const std::optional<Order> held = store->orderById(orderId)) {
                Order::Changes payment;
                payment.amountPaid = double(paid) / 100.0;
                payment.paymentStatus = status;
                if (deadline)
                    payment.paymentDueAt = Instant::fromLocalFields(deadline->year(), deadline->month(),
                                                                    deadline->day());
                else
                    payment.clearPaymentDueAt = true;
                store->replaceHeldOrder(held->copyWith(payment));
            }
            co_await store->saveLocalData();
        }(self, order.id, amountPaid, paymentDueAt);
    };
    auto pending = runAction(std::move(action));
    co_return co_await std::move(pending);
}

// ---- deletion, items, quality issues ------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::deleteOrder(Order order)
{
    if (!m_canEditOrders)
        co_return QStringLiteral("Brak uprawnień do usuwania zleceń.");
    if (order.isInternal && !m_canManageInternalProduction)
        co_return QStringLiteral("Brak uprawnień do produkcji własnej.");
    // A running action causes a refusal here, so a deletion does not wait behind other changes.
    if (m_actionBusy)
        co_return QStringLiteral("Trwa zapisywanie zmian. Spróbuj ponownie za chwilę.");
    // An order that is already gone counts as success, so deleting it twice is harmless.
    if (!orderById(order.id))
        co_return std::nullopt;

    QPointer<AppStore> self(this);
    auto action = [self, order]() -> QCoro::Task<void> {
        return [](QPointer<AppStore> store, QString orderId) -> QCoro::Task<void> {
            if (!store)
                throw StateError(storeClosedText);
            // Two shapes for one deletion: the queue entry names table, row and company, while the
            // direct send calls the delete_order RPC with params. A change to one must be matched
            // in the other.
            Json payload = Json::object();
            payload["table"] = "orders";
            payload["id"] = json::utf8(orderId);
            payload["company_id"] = json::value(store->m_companyId);
            Json params = Json::object();
            params["target_company_id"] = payload["company_id"];
            params["target_order_id"] = json::utf8(orderId);
            auto send = [store, params]() {
                return callRpc(store, QStringLiteral("delete_order"), params);
            };
            auto pending = store->queueOperation(QStringLiteral("delete"), payload, std::move(send));
            co_await std::move(pending);
            if (!store)
                co_return;
            store->m_orders.removeIf([&orderId](const Order& held) { return held.id == orderId; });
            // The workspace is kept apart from the order under the same id, so it has to be
            // removed separately.
            store->m_orderWorkspace.remove(orderId);
            co_await store->saveLocalData();
        }(self, order.id);
    };
    auto pending = runAction(std::move(action));
    co_return co_await std::move(pending);
}

// Saving and adding share one path, an upsert of the item row. The id is settled first, because
// the row and the local list both rely on it.
QCoro::Task<void> AppStore::saveOrderItem(Order order, OrderItem item)
{
    co_await saveOrderItemNow(std::move(order), rules::withItemId(std::move(item)));
}

QCoro::Task<void> AppStore::addOrderItem(Order order, OrderItem item)
{
    co_await saveOrderItemNow(std::move(order), rules::withItemId(std::move(item)));
}

// Works in two stages: the item is written and the held order updated, then the revenue is
// recalculated if this item supplied the last missing area. The first stage is saved before the
// second begins.
QCoro::Task<void> AppStore::saveOrderItemNow(Order order, OrderItem item)
{
    Json payload = Json::object();
    payload["table"] = "order_items";
    payload["data"] = item.toRow(m_companyId.value_or(QString()), order.id);
    // The direct send needs just the row, while the queued payload also names the table.
    const Json row = payload["data"];
    QPointer<AppStore> self(this);
    auto send = [self, row]() { return saveRecord(self, QStringLiteral("order_items"), row); };
    auto pending = queueOperation(QStringLiteral("upsert"), payload, std::move(send));
    co_await std::move(pending);
    if (!self)
        co_return;

    // The order may have disappeared during the wait. The item operation has been issued by then,
    // so there is just no local order left to update.
    const std::optional<Order> held = orderById(order.id);
    if (!held)
        co_return;
    QList<OrderItem> items = held->items;
    rules::replaceRecord(items, item);
    Order::Changes changes;
    changes.items = items;
    const Order updated = held->copyWith(changes);
    replaceHeldOrder(updated);
    co_await saveLocalData();
    if (!self)
        co_return;

    // The price of a general order billed by area becomes known once the last area is filled in.
    const bool areaCompleted = held->isAreaIncomplete() && !updated.isAreaIncomplete();
    // Internal orders are not priced here, and a user who may not see prices does not trigger a
    // new one.
    if (updated.isInternal || !areaCompleted || !(isOwner() || m_canViewPrices))
        co_return;
    const double revenueGross = roundToGrosze(netTotal(updated) + vatTotal(updated));
    Json revenue = Json::object();
    revenue["revenue_gross"] = revenueGross;
    co_await patchOrder(order.id, std::move(revenue));
    if (!self)
        co_return;
    // Read again because another change may have arrived during the patch; only the revenue is put
    // into the current order.
    if (const std::optional<Order> current = orderById(order.id)) {
        Order::Changes priced;
        priced.revenueGross = revenueGross;
        replaceHeldOrder(current->copyWith(priced));
    }
    co_await saveLocalData();
}

// Removes the row through the queue first and then takes the item out of the order as held after
// the wait.
QCoro::Task<void> AppStore::deleteOrderItem(Order order, OrderItem item)
{
    // An item without an id has no row to address, so there is nothing to delete.
    if (item.id.isEmpty())
        co_return;
    Json payload = Json::object();
    payload["table"] = "order_items";
    payload["id"] = json::utf8(item.id);
    QPointer<AppStore> self(this);
    const QString itemId = item.id;
    auto send = [self, itemId]() { return deleteRow(self, QStringLiteral("order_items"), itemId); };
    auto pending = queueOperation(QStringLiteral("delete"), payload, std::move(send));
    co_await std::move(pending);
    if (!self)
        co_return;
    if (const std::optional<Order> held = orderById(order.id)) {
        Order::Changes changes;
        changes.items = rules::remainingItems(held->items, itemId);
        replaceHeldOrder(held->copyWith(changes));
    }
    co_await saveLocalData();
}

// Records an issue through the queue without keeping a list of issues or changing the order's own
// costs. The description is trimmed, and the extra cost and kilograms are passed on as given.
QCoro::Task<std::optional<QString>> AppStore::saveQualityIssue(Order order, QString description, QString issueType,
                                                               double extraCost, double extraPowderKg)
{
    QualityIssue issue;
    issue.orderId = order.id;
    issue.issueType = issueType;
    issue.description = description.trimmed();
    issue.extraCost = extraCost;
    issue.extraPowderKg = extraPowderKg;
    QPointer<AppStore> self(this);
    auto action = [self, issue]() -> QCoro::Task<void> {
        return [](QPointer<AppStore> store, QualityIssue record) -> QCoro::Task<void> {
            if (!store)
                throw StateError(storeClosedText);
            // Without a company the action ends without an error and stores nothing.
            if (!store->m_companyId)
                co_return;
            // The id is set before the row is built, so a repeated upsert of the same row meets
            // the same record and does not add a second one.
            record.id = generateUuid();
            Json payload = Json::object();
            payload["table"] = "quality_issues";
            payload["data"] = record.toRow(*store->m_companyId);
            const Json row = payload["data"];
            auto send = [store, row]() {
                return saveRecord(store, QStringLiteral("quality_issues"), row);
            };
            auto pending = store->queueOperation(QStringLiteral("upsert"), payload, std::move(send));
            co_await std::move(pending);
        }(self, issue);
    };
    auto pending = runAction(std::move(action));
    co_return co_await std::move(pending);
}

// ---- photos -----------------------------------------------------------------------------------------------------

QCoro::Task<void> AppStore::uploadOrderPhoto(QByteArray bytes, QString extension, Order order, QString photoType)
{
    if (!m_companyId)
        co_return;
    const QString photoId = generateUuid();
    // The path has the form company/order/photo.extension, for example c1/o7/p3.jpg. The new photo
    // id keeps two uploads for one order from overwriting each other.
    const QString storagePath = *m_companyId + QLatin1Char('/') + order.id + QLatin1Char('/') + photoId
                                + QLatin1Char('.') + extension;
    Json payload = Json::object();
    payload["id"] = json::utf8(photoId);
    payload["company_id"] = json::utf8(*m_companyId);
    payload["order_id"] = json::utf8(order.id);
    payload["storage_path"] = json::utf8(storagePath);
    payload["photo_type"] = json::utf8(photoType);
    // The queue stores JSON, so the image is carried as Base64 text and grows by a third: 3 MB of
    // image become 4 MB in the payload.
    payload["bytes"] = json::utf8(QString::fromLatin1(bytes.toBase64()));
    QPointer<AppStore> self(this);
    auto send = [self, payload]() {
        return [](QPointer<AppStore> store, Json photo) -> QCoro::Task<void> {
            if (!store)
                throw StateError(storeClosedText);
            co_await store->replayPhotoUpload(std::move(photo));
        }(self, payload);
    };
    auto pending = queueOperation(QStringLiteral("upload_photo"), payload, std::move(send));
    const bool sent = co_await std::move(pending);
    if (!self)
        co_return;
    // An image already held for this order stays; the new bytes are kept only if there was none.
    if (!m_orderPhotoBytes.contains(order.id))
        m_orderPhotoBytes.insert(order.id, bytes);
    // A cached answer may say that the order has no photo, which is no longer true. Dropping the
    // running load as well makes the next caller start a new one, while earlier waiters still get
    // their result through their own reference.
    m_orderPhotoLinks.remove(order.id);
    m_orderPhotoLinkLoads.remove(order.id);
    // A link can be signed only for a photo that has reached the storage; one still waiting in the
    // queue is shown from its local bytes.
    if (sent) {
        std::optional<QString> link;
        try {
            link = co_await backend().storage().createSignedUrl(orderPhotosBucket, storagePath, photoLinkSeconds);
        } catch (const std::exception& error) {
            // The photo is stored; the tile asks for a link again when it needs one.
            qCDebug(lcStore).noquote() << "No link for the uploaded photo:" << errorText(error);
        }
        if (!self)
            co_return;
        // An empty link is not cached, because an empty entry would be read as an order without a
        // photo.
        if (link)
            m_orderPhotoLinks.insert(order.id, link);
    }
    notify();
}

// Looks in three places in turn: the cached answer, a load already running for this order, and
// then a load of its own. Many tiles asking for one order at once thus cause a single request.
QCoro::Task<std::optional<QString>> AppStore::orderPhotoLink(QString orderId)
{
    const auto cached = m_orderPhotoLinks.constFind(orderId);
    // The cached value may itself be empty, which means the order is known to have no photo; that
    // answer is returned without a new request.
    if (cached != m_orderPhotoLinks.constEnd())
        co_return cached.value();
    const auto inFlight = m_orderPhotoLinkLoads.constFind(orderId);
    if (inFlight != m_orderPhotoLinkLoads.constEnd()) {
        // The cast is valid because loadAndShareOrderPhotoLink puts only PhotoLinkLoad objects
        // into this map. Any other insertion would have to keep to that type.
        PhotoLinkWait wait{std::static_pointer_cast<PhotoLinkLoad>(inFlight.value())};
        co_return co_await wait;
    }
    co_return co_await loadAndShareOrderPhotoLink(std::move(orderId));
}

// Registers the load before its first co_await, so a caller arriving during the request finds it
// and waits. Waiters receive the same result as the caller that started the load.
QCoro::Task<std::optional<QString>> AppStore::loadAndShareOrderPhotoLink(QString orderId)
{
    auto load = std::make_shared<PhotoLinkLoad>();
    m_orderPhotoLinkLoads.insert(orderId, load);
    QPointer<AppStore> self(this);
    const std::optional<QString> link = co_await loadOrderPhotoLink(orderId);
    if (self) {
        const auto entry = m_orderPhotoLinkLoads.constFind(orderId);
        // The entry may have been removed by an upload and replaced by a newer load. Comparing the
        // pointers leaves the newer one in place.
        if (entry != m_orderPhotoLinkLoads.constEnd() && entry.value() == load)
            m_orderPhotoLinkLoads.erase(entry);
    }
    load->done = true;
    load->link = link;
    // Resumed from the event loop, so a waiter never runs inside this coroutine's frame.
    for (const std::coroutine_handle<> waiting : std::exchange(load->waiters, {})) {
        // Posted to the application object and not to the store, so waiters are woken even if the
        // store was destroyed during the load. After waking, orderPhotoLink returns the shared
        // result without touching the store.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }
    co_return link;
}

// Makes two requests, first for the storage path and then for a signed link to it, and checks the
// store after each. Missing session, missing photo and failure all return an empty link, but only
// a missing photo is cached, so the other cases are tried again.
QCoro::Task<std::optional<QString>> AppStore::loadOrderPhotoLink(QString orderId)
{
    if (!hasSession())
        co_return std::nullopt;
    QPointer<AppStore> self(this);
    try {
        const Json rows = co_await backend()
                              .from(QStringLiteral("order_photos"))
                              .select(QStringLiteral("storage_path"))
                              .eq(QStringLiteral("order_id"), orderId)
                              .order(QStringLiteral("created_at"))
                              .limit(1)
                              .execute();
        if (!self)
            co_return std::nullopt;
        if (!rows.is_array() || rows.empty()) {
            m_orderPhotoLinks.insert(orderId, std::nullopt);
            co_return std::nullopt;
        }
        // A row without a readable path throws here and is handled like a failed request by the
        // catch below.
        const QString path = json::requireString(rows.front(), "storage_path");
        const QString link = co_await backend().storage().createSignedUrl(orderPhotosBucket, path, photoLinkSeconds);
        if (!self)
            co_return std::nullopt;
        m_orderPhotoLinks.insert(orderId, link);
        co_return link;
    } catch (const std::exception& error) {
        qCDebug(lcStore).noquote() << "Photo link not loaded:" << errorText(error);
    }
    co_return std::nullopt;
}

// Turns queued uploads of one order into photo rows that can be shown before the server lists
// them. Without a company the result is empty.
QList<Json> AppStore::pendingOrderPhotos(const QString& orderId, const QSet<QString>& listedIds) const
{
    QList<Json> photos;
    if (!m_companyId)
        return photos;
    for (const PendingOperation& entry : m_pendingOperations) {
        if (entry.type != QLatin1String("upload_photo"))
            continue;
        const Json& payload = entry.payload;
        // Entries of another order or company are passed over; the queue can still hold uploads
        // made under a different company.
        if (json::optString(payload, "order_id") != orderId || json::optString(payload, "company_id") != *m_companyId)
            continue;
        // An upload may already be listed by the server while its entry is still in the queue.
        // Skipping known ids keeps it from appearing twice.
        if (listedIds.contains(json::optString(payload, "id")))
            continue;
        // Works on a copy, so the extra display fields do not end up in the queued payload.
        Json photo = payload;
        const QByteArray bytes = QByteArray::fromBase64(json::optString(payload, "bytes").toLatin1());
        // The image is decoded to binary for display; the Base64 text stays in the copied row
        // beside it.
        photo["local_bytes"] = Json::binary(std::vector<std::uint8_t>(bytes.cbegin(), bytes.cend()));
        photo["pending"] = true;
        photos.append(std::move(photo));
    }
    return photos;
}

// ---- company rules, numbers and the team --------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::saveOrderReleaseRequirements(OrderReleaseRequirements requirements)
{
    QPointer<AppStore> self(this);
    auto action = [self, requirements]() -> QCoro::Task<void> {
        return [](QPointer<AppStore> store, OrderReleaseRequirements rules) -> QCoro::Task<void> {
            if (!store)
                throw StateError(storeClosedText);
            if (!store->isOwner() || !store->m_companyId)
                throw StateError(QStringLiteral("Zasady wydania ustala właściciel lakierni."));
            // User and company are noted before the wait, to be compared with the current ones
            // afterwards.
            const QString user = store->currentUserId();
            const QString company = *store->m_companyId;
            Json payload = Json::object();
            payload["company_id"] = json::utf8(company);
            payload["require_quality"] = rules.requireQuality;
            payload["require_photo"] = rules.requirePhoto;
            payload["require_measurement"] = rules.requireMeasurement;
            auto send = [store, payload]() {
                    return [](QPointer<AppStore> owner, Json row) -> QCoro::Task<void> {
                        if (!owner)
                            throw StateError(storeClosedText);
                        co_await owner->backend().from(QStringLiteral("order_release_settings")).upsert(row).execute();
                    }(store, payload);
                };
            auto pending = store->queueOperation(
                QStringLiteral("order_release_policy"), payload, std::move(send));
            co_await std::move(pending);
            // A change made under another company or account must not reach the one signed in now.
            if (!store || store->isDisposed() || store->m_companyId != company || store->currentUserId() != user)
                co_return;
            // From here on releaseBlocker applies the new rules, and the save below keeps them for
            // the next start.
            store->m_orderReleasePolicy = rules;
            co_await store->saveLocalData();
        }(self, requirements);
    };
    auto pending = runAction(std::move(action));
    co_return co_await std::move(pending);
}

QCoro::Task<QString> AppStore::nextOrderNumber()
{
    co_return co_await nextFreeOrderNumber();
}

QList<Order> AppStore::myAssignedOrders() const
{
    return rules::assignedOrders(m_orders, m_orderAssignments, currentUserId(),
                                 isOwner() || m_canManageInternalProduction);
}

// Loads the members that orders can be assigned to and remembers them for offline use. Without the
// right to manage employees it throws; without a session or company it returns the list held so
// far.
QCoro::Task<QList<OrderAssignee>> AppStore::loadAssignableMembers()
{
    if (!mayManageEmployees())
        throw StateError(QStringLiteral("Brak uprawnień do przydzielania zleceń."));
    if (!hasSession() || !m_companyId)
        co_return m_orderAssignees;
    const QString company = *m_companyId;
    QPointer<AppStore> self(this);
    Json params = Json::object();
    params["target_company_id"] = json::utf8(company);
    Json rows;
    // The error is kept until after the company check. If the company has changed meanwhile, the
    // caller gets an empty list and no error that belongs to the previous company.
    std::exception_ptr failure;
    try {
        rows = co_await backend().rpc(QStringLiteral("list_company_members_for_management"), params);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_disposed || m_companyId != company)
        co_return QList<OrderAssignee>();
    if (failure) {
        // The held list stands in only for a network failure, and only if it has entries. A
        // refusal by the backend is passed on, so outdated members do not hide a lost right.
        if (isNetworkError(failure) && !m_orderAssignees.isEmpty())
            co_return m_orderAssignees;
        std::rethrow_exception(failure);
    }
    QList<OrderAssignee> members;
    // An answer that is not an array gives an empty list, which then replaces the remembered one.
    if (rows.is_array()) {
        for (const Json& row : rows)
            members.append(rules::memberAsAssignee(row));
    }
    m_orderAssignees = members;
    co_await saveLocalData();
    co_return members;
}

// Returns the first unmet local condition as a text for the user, or nothing if the order may go
// on. A required photo is not tested here; setOrderStatusNow asks the server whenever any of the
// three requirements is set.
std::optional<QString> AppStore::releaseBlocker(const Order& order) const
{
    if (m_orderReleasePolicy.requireQuality) {
        const OrderWorkspace workspace = workspaceForOrder(order.id);
        // Colour, quantity and packing must all be confirmed; one missing mark is enough to block
        // the release.
        if (!workspace.colorOk || !workspace.quantityOk || !workspace.packingOk)
            return QStringLiteral("Zatwierdź kolor, kompletność i pakowanie przed wydaniem.");
    }
    if (m_orderReleasePolicy.requireMeasurement && order.coatingMeasurements.isEmpty())
        return QStringLiteral("Dodaj pomiar grubości powłoki przed wydaniem.");
    return std::nullopt;
}

bool AppStore::mayManageEmployees() const
{
    return isOwner() || m_canManageEmployees;
}

} // namespace tinctoria
