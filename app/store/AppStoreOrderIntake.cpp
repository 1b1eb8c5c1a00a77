// New orders: the creation chain, the checks of a new order, the photos picked with it and the next free number.

#include "store/AppStore.h"

#include "backend/BackendClient.h"
#include "backend/NetworkErrors.h"
#include "backend/RestQuery.h"
#include "base/Clock.h"
#include "base/Ids.h"
#include "records/OrderRequestRows.h"
#include "records/PaintConsumption.h"
#include "records/PickedPhoto.h"
#include "records/PowderValidation.h"
#include "store/AppStoreRules.h"
#include "store/PendingQueue.h"
#include "store/Texts.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tinctoria {

// Takes a new order from the editor into the local list and the pending queue. createOrder places
// each submission on m_orderCreationChain; submitNewOrder then checks the order, prepends a local
// copy to m_data.orders and queues one create_order operation, removing the copy again if queueing
// fails. queueOrderPhotos accepts photos only for an order already held, so it has to follow the
// creation. nextOrderNumber stands apart: it works out a number from the held orders and the
// backend without reserving it.
Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace {

const QString itemsText =
    QStringLiteral("Sprawdź nazwę, ilość i powierzchnię pozycji zlecenia. Powierzchnię możesz uzupełnić później.");
// The refusal text in queueOrderPhotos also says 10, so the two have to change together.
constexpr qsizetype maxNewOrderPhotos = 10;

// Zero area passes because it may be filled in later, while NaN and infinity are stopped by
// isfinite. A name "Rama" with quantity 2 and area 0.0 is accepted; quantity 0, or a name of
// spaces only, is refused.
bool isValidItemValues(const QString& name, qint64 quantity, double areaM2)
{
    return !name.trimmed().isEmpty() && quantity > 0 && std::isfinite(areaM2) && areaM2 >= 0.0;
}

} // namespace

QCoro::Task<void> AppStore::createOrder(Order order)
{
    QCoro::Task<void> turn = runInTurn(m_orderCreationChain, &AppStore::submitNewOrder, std::move(order));
    co_await std::move(turn);
}

// The checks that throw StateError come before the first change to m_data, so a refused order
// leaves nothing to undo. There is no suspension point between the id check and the prepend, which
// means two submissions with the same id cannot both get through.
QCoro::Task<void> AppStore::submitNewOrder(Order order)
{
    // A second save of the same editor state creates nothing.
    if (orderById(order.id))
        co_return;

    // all_of is true for an empty list, so an order without items is judged by its summary alone.
    // With items, both the summary and each item have to pass.
    const bool itemsValid = isValidItemValues(order.itemName, order.quantity, order.areaM2)
                            && std::all_of(order.items.cbegin(), order.items.cend(), [](const OrderItem& item) {
                                   return isValidItemValues(item.name, item.quantity, item.areaM2);
                               });
    if (!itemsValid)
        throw StateError(itemsText);
    // Dropped before the powder checks below: a powder left over from an earlier choice would
    // otherwise be looked up, could refuse the order, and would go out as topcoat_id.
    if (!order.requiresTopcoat) {
        Order::Changes changes;
        changes.clearReservedPowder = true;
        changes.reservedPowderKg = 0.0;
        order = order.copyWith(changes);
    }
    // An order that is not internal needs either a customer id or both walk-in fields; a name with
    // a blank phone is refused.
    if (!order.isInternal && order.customerId.isEmpty()
        && (order.walkInName.trimmed().isEmpty() || order.walkInPhone.trimmed().isEmpty()))
        throw StateError(texts::walkInMissing);
    if (!isValidPowderKg(order.weightKg))
        throw StateError(texts::weightInvalid);
    if (order.isInternal && !(m_data.canEditOrders && m_data.canManageInternalProduction))
        throw StateError(texts::internalProductionDenied);
    // No reserved powder is accepted even when a topcoat is required. An id that is given has to
    // resolve to a held powder that is neither a primer nor a clearcoat.
    if (order.reservedPowderId) {
        const std::optional<Powder> topcoat = powderById(*order.reservedPowderId);
        if (!topcoat || topcoat->isPrimer || topcoat->category == PaintCategory::clearcoat)
            throw StateError(texts::topcoatInvalid);
    }
    if (order.primerPowderId) {
        const std::optional<Powder> primer = powderById(*order.primerPowderId);
        if (!primer || !primer->isPrimer)
            throw StateError(texts::primerInvalid);
    }
    validateClearcoatPowder(m_data.powders, order.requiresClearcoat, order.clearcoatPowderId);

    // Built once and used for both the payload rows and the local copy, so the two agree on item
    // ids. An order without items gets a single one made from its summary, so at least one row
    // goes out.
    QList<OrderItem> items;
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

    const QString companyId = m_data.companyId.value_or(QString());
    Json itemRows = Json::array();
    for (const OrderItem& item : std::as_const(items))
        itemRows.push_back(item.toRow(companyId, order.id));
    // Order, items and powder reservations travel in one operation, so the queue never holds an
    // order separated from its items.
    Json payload = Json::object();
    payload["atomic"] = true;
    payload["order"] = orderIntakeRow(order, companyId);
    payload["items"] = std::move(itemRows);
    payload["topcoat_id"] = nullableText(order.reservedPowderId);
    payload["topcoat_kg"] = order.reservedPowderKg;
    payload["primer_id"] = nullableText(order.primerPowderId);
    payload["primer_kg"] = order.primerPowderKg;

    // The local copy keeps the submitted summary; only what the backend sets itself starts from its defaults. It is
    // on the list at once, written to the file together with its creation.
    Order local = order;
    local.items = items;
    local.fuelUsed = 0.0;
    local.fuelUnit = QStringLiteral("m³");
    local.energyCost = 0.0;
    local.laborCost = 0.0;
    local.otherCost = 0.0;
    local.amountPaid = 0.0;
    // The backend's default; own production is never paid for.
    local.paymentStatus = order.isInternal ? QStringLiteral("not_applicable") : QStringLiteral("unpaid");
    local.paymentDueAt.reset();
    local.collectedAt.reset();
    // Has to come before the await: a repeated save that runs while the queueing is suspended
    // finds this id and ends at the first check.
    m_data.orders.prepend(local);

    // The store can be destroyed while the coroutine is suspended. The pointer then turns null,
    // and members must not be touched after the await until it has been tested.
    QPointer<AppStore> self(this);
    // co_await is not allowed inside a catch handler, so the exception is kept here and the undo,
    // which has to await a save, runs after the block.
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> queued = queueOperation(QStringLiteral("create_order"), std::move(payload));
        co_await std::move(queued);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (!self)
        std::rethrow_exception(failure);

    const QString id = order.id;
    // Removed by id and not by position, since other orders may have been prepended during the
    // await.
    m_data.orders.removeIf([&id](const Order& held) { return held.id == id; });
    // Only locals are used after this await, so the store needs no second test.
    const std::exception_ptr saveFailure = (co_await saveLocalDataCatching()).failure;
    if (saveFailure) {
        // The refusal is what the caller must see; the file is written again by the next change.
        try {
            std::rethrow_exception(saveFailure);
        } catch (const std::exception& error) {
            qCWarning(lcStore).noquote() << "Saving after a refused order failed:" << errorText(error);
        }
    }
    std::rethrow_exception(failure);
}

// The set is all or nothing: one refused photo refuses the rest. The entries go straight into
// pendingOperations and share one save; if it fails, they are taken out again by the ids collected
// in added.
QCoro::Task<void> AppStore::queueOrderPhotos(Order order, QList<PickedPhoto> photos)
{
    if (photos.isEmpty())
        co_return;
    // Ten accepted photos pass, an eleventh refuses the whole set.
    if (photos.size() > maxNewOrderPhotos || !std::all_of(photos.cbegin(), photos.cend(), [](const PickedPhoto& photo) {
            return !pickedPhotoRefusal(photo);
        }))
        throw StateError(QStringLiteral("Dodaj maksymalnie 10 zdjęć JPG, PNG lub WebP, do 10 MB każde."));
    if (!m_data.companyId || !orderById(order.id))
        throw StateError(QStringLiteral("Zapisz zlecenie w lakierni przed dodaniem zdjęć."));

    const QString companyId = *m_data.companyId;
    QStringList added;
    for (const PickedPhoto& photo : std::as_const(photos)) {
        Json payload = photoUploadPayload(companyId, order.id, generateUuid(), photo, QStringLiteral("received"));
        PendingOperation entry;
        entry.id = generateUuid();
        entry.type = QStringLiteral("upload_photo");
        entry.payload = std::move(payload);
        entry.createdAt = Clock::nowUtc();
        added.append(entry.id);
        m_data.pendingOperations.append(std::move(entry));
    }

    QPointer<AppStore> self(this);
    const std::exception_ptr failure = (co_await saveLocalDataCatching()).failure;
    // Tested before the failure because the rollback and the preview below both touch members.
    if (!self)
        co_return;
    if (failure) {
        m_data.pendingOperations.removeIf([&added](const PendingOperation& entry) { return added.contains(entry.id); });
        std::rethrow_exception(failure);
    }
    // The first photo of the set becomes the preview only if the order has none yet. first() is
    // valid here because an empty list returned at the top.
    if (!m_orderPhotoBytes.contains(order.id))
        m_orderPhotoBytes.insert(order.id, photos.first().bytes);
    notify();
}

// Supplies the two rates held in m_data, per square metre and per wheel, and leaves the choice
// between them to estimateLayerKg.
double AppStore::estimatePowderKg(qint64 quantity, bool wheelOrder, double areaM2) const
{
    return estimateLayerKg(quantity, wheelOrder, areaM2, m_data.powderKgPerM2, m_data.powderKgPerWheel);
}

QCoro::Task<QString> AppStore::nextOrderNumber()
{
    QCoro::Task<QString> number = nextFreeOrderNumber();
    co_return co_await std::move(number);
}

// Returns one more than the highest number found for the current year; gaps are not filled. With
// 0007 held and 0012 on the server the result ends in 0013. Nothing is reserved, so two calls
// before an order is created can return the same number. An empty string comes back if the store
// is destroyed during a read.
QCoro::Task<QString> AppStore::nextFreeOrderNumber()
{
    QPointer<AppStore> self(this);
    // The local clock decides the year, so numbering restarts at local midnight on New Year.
    const int year = Clock::nowLocal().toDateTime().date().year();
    const QString prefix = QStringLiteral("ZL/%1/").arg(year);
    // Anchored at both ends, so a number with a suffix such as 0012-A does not count. The digits
    // are read as a decimal value, 0012 as 12; a run too long for qint64 converts to 0 and leaves
    // the highest as it was.
    const QRegularExpression pattern(QStringLiteral("^ZL/%1/([0-9]+)$").arg(year));
    qint64 highest = 0;
    auto consider = [&](const QString& number) {
        const QRegularExpressionMatch match = pattern.match(number);
        if (match.hasMatch())
            highest = std::max(highest, match.captured(1).toLongLong());
    };
    for (const Order& held : std::as_const(m_data.orders))
        consider(held.number);

    if (hasSession() && m_data.companyId) {
        // A server caps the rows of one answer, and the highest number may sit past the cap: read every page, in
        // a fixed order so that no row is skipped between pages.
        constexpr int pageRows = 1000;
        const QString companyId = *m_data.companyId;
        std::exception_ptr failure;
        // With 2300 matching rows the offsets are 0, 1000 and 2000, and the last page of 300 ends
        // the loop. Exactly 1000 rows cost a second, empty read.
        for (int offset = 0;; offset += pageRows) {
            Json rows;
            try {
                QCoro::Task<Json> page = backend()
                                             .from(QStringLiteral("orders"))
                                             .select(QStringLiteral("order_number"))
                                             .eq(QStringLiteral("company_id"), companyId)
                                             .like(QStringLiteral("order_number"), prefix + QLatin1Char('%'))
                                             .order(QStringLiteral("id"), true)
                                             .limit(pageRows)
                                             .offset(offset)
                                             .execute();
                rows = co_await std::move(page);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!self)
                co_return QString();
            // Whatever earlier pages contributed stays in highest. An answer that is not an array
            // ends the reading without an error.
            if (failure || !rows.is_array())
                break;
            for (const Json& row : rows) {
                const auto number = row.find("order_number");
                if (number != row.end() && number->is_string())
                    consider(json::qstr(number->get<std::string>()));
            }
            if (rows.size() < std::size_t(pageRows))
                break;
        }
        // Without the server the held orders decide; the server's clash check catches a number taken meanwhile.
        if (failure && !isNetworkError(failure))
            std::rethrow_exception(failure);
    }
    // Four is a minimum width: 13 becomes 0013, while 12345 keeps its five digits.
    co_return prefix + QStringLiteral("%1").arg(highest + 1, 4, 10, QLatin1Char('0'));
}

} // namespace tinctoria
