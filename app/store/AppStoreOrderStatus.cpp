// Stage changes of orders and the painting completion that books the paint out of stock.

#include "store/AppStore.h"

#include "store/PendingQueue.h"

#include "backend/BackendClient.h"
#include "base/Clock.h"
#include "base/Ids.h"
#include "records/OrderPricing.h"
#include "records/OrderRequestRows.h"
#include "records/PowderValidation.h"
#include "store/OrderChangeRights.h"
#include "store/Texts.h"

#include <QPointer>

#include <cmath>

namespace tinctoria {

namespace {

// Three fixed decimals show whole grams, so 1.2 kg reads 1.200 in the shortage message.
QString kgText(double kg) { return QString::number(kg, 'f', 3); }

} // namespace

// A stage change passes two wrappers before any check: m_orderStatusChain here, then runAsAction
// in setOrderStatusInTurn. The work is done in setOrderStatusNow, which refuses by throwing
// StateError, while callers of this method receive an optional text.
QCoro::Task<std::optional<QString>> AppStore::setOrderStatus(Order order, OrderStatus target)
{
    return runInTurn(m_orderStatusChain, &AppStore::setOrderStatusInTurn, std::move(order), target);
}

QCoro::Task<std::optional<QString>> AppStore::setOrderStatusInTurn(Order order, OrderStatus target)
{
    return runAsAction(&AppStore::setOrderStatusNow, std::move(order), target);
}

// Works on the held order, looked up by id, because the passed copy may be stale by the time its
// turn comes. Existence, rights and release checks come before queueChange, so a refusal leaves
// the held order and the queue as they were.
QCoro::Task<void> AppStore::setOrderStatusNow(Order order, OrderStatus target)
{
    const std::optional<Order> held = orderById(order.id);
    if (!held)
        throw StateError(texts::orderGone);
    if (const std::optional<QString> refusal = rules::orderChangeRefusal(*held, rules::orderChangeRightsOf(m_data)))
        throw StateError(*refusal);
    QPointer<AppStore> self(this);

    // The release checks guard the step into collected; an order that is already collected passes
    // without them.
    if (target == OrderStatus::collected && held->status != OrderStatus::collected) {
        if (const std::optional<QString> blocker = releaseBlocker(*held))
            throw StateError(*blocker);
        // This reference points into the store's data, so it is read before the co_await and not
        // after it, when the store may be gone.
        const OrderReleaseRequirements& policy = m_data.orderReleasePolicy;
        if (policy.requireQuality || policy.requirePhoto || policy.requireMeasurement) {
            // Asked directly: a release the server cannot confirm does not happen, also offline.
            Json params = Json::object();
            params["target_company_id"] = json::value(m_data.companyId);
            params["target_order_id"] = json::utf8(held->id);
            co_await backend().rpc(QStringLiteral("check_order_release"), params);
            if (!self)
                co_return;
        }
    }
    // Painting also books stock and costs, so it has its own path and the general patch below does
    // not run for it.
    if (target == OrderStatus::painted) {
        co_await completeOrderPainting(*held);
        co_return;
    }

    // Held in local time like every time a refresh reads, so the day shown is the day of collection at once.
    std::optional<Instant> collectedAt;
    if (target == OrderStatus::collected)
        collectedAt = Clock::nowLocal();
    Json changes = Json::object();
    changes["status"] = json::utf8(name(target));
    changes["collected_at"] = utcIsoOrNull(collectedAt);
    Order::Changes stage;
    stage.status = target;
    stage.collectedAt = collectedAt;
    // Exactly one of the two is given, a time or the clear flag. Moving an order from collected
    // back to an earlier stage therefore erases its collection time, and the null in collected_at
    // says the same to the backend.
    stage.clearCollectedAt = !collectedAt;
    const QString orderId = held->id;
    QList<NewOperation> operations{{QStringLiteral("patch_order"), patchPayload(orderId, std::move(changes))}};
    QCoro::Task<bool> queued =
        m_queue->queueChange(std::move(operations), [this, orderId, stage] { changeHeldOrder(orderId, stage); });
    co_await std::move(queued);
}

// Checks the layers, works out the kilograms per card and the cost, and leaves the stock change to
// the closure given to queueChange. Every refusal thrown here comes before that call, so it
// changes neither stock nor order.
QCoro::Task<void> AppStore::completeOrderPainting(Order order)
{
    if (!order.isWheelRenovation && order.isAreaIncomplete())
        throw StateError(QStringLiteral("Uzupełnij powierzchnię elementów przed oznaczeniem jako pomalowane, aby "
                                        "rozliczyć zużycie farby."));

    // Paint is booked once per order; a settled order only changes its stage.
    if (isOrderSettled(order.id)) {
        Json changes = Json::object();
        changes["status"] = "painted";
        changes["collected_at"] = Json();
        Order::Changes stage;
        stage.status = OrderStatus::painted;
        stage.clearCollectedAt = true;
        const QString orderId = order.id;
        QList<NewOperation> operations{{QStringLiteral("patch_order"), patchPayload(orderId, std::move(changes))}};
        QCoro::Task<bool> queued =
            m_queue->queueChange(std::move(operations), [this, orderId, stage] { changeHeldOrder(orderId, stage); });
        co_await std::move(queued);
        co_return;
    }

    // With no layer required, use stays 0 and demand stays empty; the order still becomes painted,
    // with a powder cost of 0.
    const bool needsPaint = order.requiresTopcoat || order.requiresPrimer || order.requiresClearcoat;
    if (order.isWheelRenovation && needsPaint
        && !(std::isfinite(m_data.powderKgPerWheel) && m_data.powderKgPerWheel > 0.0))
        throw StateError(
            QStringLiteral("Właściciel musi ustawić normę kg na felgę i jedną warstwę w Ustawieniach lakierni."));

    std::optional<Powder> topcoat;
    std::optional<Powder> primer;
    std::optional<Powder> clearcoat;
    if (order.requiresTopcoat) {
        if (!order.reservedPowderId)
            throw StateError(QStringLiteral("Zlecenie nie ma przypisanej farby nawierzchniowej."));
        topcoat = powderById(*order.reservedPowderId);
        if (!topcoat)
            throw StateError(QStringLiteral("Przypisana farba nie istnieje już w magazynie."));
    }
    if (order.requiresPrimer) {
        if (order.primerPowderId)
            primer = powderById(*order.primerPowderId);
        if (!primer)
            throw StateError(QStringLiteral("Zlecenie wymaga podkładu, ale nie ma przypisanej farby podkładowej."));
    }
    if (order.requiresClearcoat) {
        if (order.clearcoatPowderId)
            clearcoat = powderById(*order.clearcoatPowderId);
        if (!clearcoat)
            throw StateError(QStringLiteral("Zlecenie wymaga klaru. Przypisz lakier z magazynu przed malowaniem."));
    }
    validateClearcoatPowder(m_data.powders, order.requiresClearcoat, order.clearcoatPowderId);

    // This is the amount for one layer, and each required layer takes the same. At 1.2 kg, a
    // topcoat with a primer needs 2.4 kg.
    const double use = needsPaint ? estimatePowderKg(order.quantity, order.isWheelRenovation, order.areaM2) : 0.0;
    // The negated comparison also refuses NaN, which a plain use <= 0.0 would let through.
    if (needsPaint && !(use > 0.0))
        throw StateError(QStringLiteral("Norma daje zużycie mniejsze niż 0,001 kg. Sprawdź ustawienia lakierni."));

    // Kilograms per card in layer order; one card used for two layers needs both amounts.
    QList<std::pair<Powder, double>> demand;
    for (const std::optional<Powder>& card : {topcoat, primer, clearcoat}) {
        if (!card)
            continue;
        // Amounts are merged by card id for the stock check below. Two layers of 0.8 kg on one
        // card need 1.6 kg; checked separately, both would pass with 1.0 kg in stock.
        auto known = std::find_if(demand.begin(), demand.end(), [&card](const std::pair<Powder, double>& entry) {
            return entry.first.id == card->id;
        });
        if (known != demand.end())
            known->second += use;
        else
            demand.append({*card, use});
    }
    for (const auto& [card, kg] : std::as_const(demand)) {
        if (card.quantityKg + stockToleranceKg < kg)
            throw StateError(QStringLiteral("Za mało farby ") + card.ralColor + QStringLiteral(". Potrzeba ")
                             + kgText(kg) + QStringLiteral(" kg, dostępne ") + kgText(card.quantityKg)
                             + QStringLiteral(" kg."));
    }

    Json payload = Json::object();
    // The id is made once and sits in the payload, so a repeated send of this payload carries the
    // same one.
    payload["operation_id"] = json::utf8(generateUuid());
    payload["target_company_id"] = json::value(m_data.companyId);
    payload["target_order_id"] = json::utf8(order.id);
    // Cost is summed per layer, not per card: 1.2 kg at 40.00 and 1.2 kg at 30.00 give 84.00.
    double cost = 0.0;
    for (const std::optional<Powder>& card : {topcoat, primer, clearcoat}) {
        if (card)
            cost += use * card->unitCost;
    }
    Order::Changes painted;
    painted.status = OrderStatus::painted;
    painted.clearCollectedAt = true;
    painted.powderCost = roundToGrosze(cost);
    painted.energyCost = 0.0;
    painted.laborCost = 0.0;
    // The reserved kilograms drop to zero because the closure below takes the paint itself out of
    // stock.
    painted.reservedPowderKg = 0.0;
    painted.primerPowderKg = 0.0;
    painted.clearcoatPowderKg = 0.0;
    const QString orderId = order.id;
    const double areaM2 = order.areaM2;
    QList<NewOperation> operations{{QStringLiteral("complete_order_painting"), std::move(payload)}};
    QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), [this, orderId, areaM2, demand, painted] {
        // Another completion of the same order may have booked the paint while this one waited.
        if (!isOrderSettled(orderId)) {
            double totalKg = 0.0;
            for (const auto& [card, kg] : std::as_const(demand)) {
                totalKg += kg;
                for (Powder& held : m_data.powders) {
                    if (held.id == card.id)
                        held.quantityKg =
                            double(std::llround(held.quantityKg * 1000.0) - std::llround(kg * 1000.0)) / 1000.0;
                }
            }
            CoatingRecord record;
            record.orderId = orderId;
            record.createdAt = Clock::nowLocal();
            record.areaM2 = areaM2;
            record.powderUsedKg = std::round(totalKg * 1000.0) / 1000.0;
            m_data.coatingRecords.prepend(record);
        }
        // Runs outside the settled check, so a second completion still sets the stage although it
        // books no paint.
        changeHeldOrder(orderId, painted);
    });
    co_await std::move(queued);
}

} // namespace tinctoria
