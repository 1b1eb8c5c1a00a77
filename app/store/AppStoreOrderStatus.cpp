// Stage changes of orders and the painting completion that books the paint out of stock.

#include "store/AppStore.h"

#include "base/Ids.h"
#include "records/PowderValidation.h"
#include "backend/BackendClient.h"
#include "records/OrderPricing.h"
#include "base/Clock.h"

#include <QPointer>

#include <cmath>

namespace tinctoria {

namespace {

const QString storeClosedText = QStringLiteral("Magazyn danych został zamknięty.");
constexpr double stockTolerance = 0.000001;

QString kgText(double kg)
{
    return QString::number(kg, 'f', 3);
}

} // namespace

QCoro::Task<std::optional<QString>> AppStore::setOrderStatus(Order order, OrderStatus target)
{
    QPointer<AppStore> self(this);
    auto action = [self, order, target]() -> QCoro::Task<std::optional<QString>> {
        if (!self)
            throw StateError(storeClosedText);
        return self->runAction([self, order, target]() -> QCoro::Task<void> {
            if (!self)
                throw StateError(storeClosedText);
            return self->setOrderStatusNow(order, target);
        });
    };
    auto pending = m_orderStatusChain.run(std::move(action));
    co_return co_await std::move(pending);
}

QCoro::Task<void> AppStore::setOrderStatusNow(Order order, OrderStatus target)
{
    const std::optional<Order> held = orderById(order.id);
    if (!held)
        throw StateError(QStringLiteral("Zlecenie nie jest już dostępne."));
    QPointer<AppStore> self(this);

    if (target == OrderStatus::collected && held->status != OrderStatus::collected) {
        if (const std::optional<QString> blocker = releaseBlocker(*held))
            throw StateError(*blocker);
        const OrderReleaseRequirements& policy = m_orderReleasePolicy;
        if (policy.requireQuality || policy.requirePhoto || policy.requireMeasurement) {
            // Asked directly: a release the server cannot confirm does not happen, also offline.
            Json params = Json::object();
            params["target_company_id"] = json::value(m_companyId);
            params["target_order_id"] = json::utf8(held->id);
            co_await backend().rpc(QStringLiteral("check_order_release"), params);
            if (!self)
                co_return;
        }
    }
    if (target == OrderStatus::painted) {
        co_await completeOrderPainting(*held);
        co_return;
    }

    std::optional<Instant> collectedAt;
    if (target == OrderStatus::collected)
        collectedAt = Clock::nowUtc();
    Json changes = Json::object();
    changes["status"] = json::utf8(name(target));
    changes["collected_at"] = collectedAt ? Json(json::utf8(collectedAt->toIso())) : Json();
    co_await patchOrder(held->id, std::move(changes));
    if (!self)
        co_return;
    if (const std::optional<Order> current = orderById(held->id)) {
        Order::Changes stage;
        stage.status = target;
        stage.collectedAt = collectedAt;
        stage.clearCollectedAt = !collectedAt;
        replaceHeldOrder(current->copyWith(stage));
    }
    co_await saveLocalData();
}

QCoro::Task<void> AppStore::completeOrderPainting(Order order)
{
    QPointer<AppStore> self(this);
    if (!order.isWheelRenovation && order.isAreaIncomplete())
        throw StateError(QStringLiteral("Uzupełnij powierzchnię elementów przed oznaczeniem jako pomalowane, aby "
                                        "rozliczyć zużycie farby."));

    // Paint is booked once per order; a settled order only changes its stage.
    if (isOrderSettled(order.id)) {
        Json changes = Json::object();
        changes["status"] = "painted";
        changes["collected_at"] = Json();
        co_await patchOrder(order.id, std::move(changes));
        if (!self)
            co_return;
        if (const std::optional<Order> current = orderById(order.id)) {
            Order::Changes stage;
            stage.status = OrderStatus::painted;
            stage.clearCollectedAt = true;
            replaceHeldOrder(current->copyWith(stage));
        }
        co_await saveLocalData();
        co_return;
    }

    const bool needsPaint = order.requiresTopcoat || order.requiresPrimer || order.requiresClearcoat;
    if (order.isWheelRenovation && needsPaint && !(std::isfinite(m_powderKgPerWheel) && m_powderKgPerWheel > 0.0))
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
    validateClearcoatPowder(m_powders, order.requiresClearcoat, order.clearcoatPowderId);

    const double use = needsPaint ? estimatePowderKg(order.quantity, order.isWheelRenovation, order.areaM2) : 0.0;
    if (needsPaint && !(use > 0.0))
        throw StateError(QStringLiteral("Norma daje zużycie mniejsze niż 0,001 kg. Sprawdź ustawienia lakierni."));

    // Kilograms per card in layer order; one card used for two layers needs both amounts.
    QList<std::pair<Powder, double>> demand;
    for (const std::optional<Powder>& card : {topcoat, primer, clearcoat}) {
        if (!card)
            continue;
        auto known = std::find_if(demand.begin(), demand.end(),
                                  [&card](const std::pair<Powder, double>& entry) { return entry.first.id == card->id; });
        if (known != demand.end())
            known->second += use;
        else
            demand.append({*card, use});
    }
    for (const auto& [card, kg] : std::as_const(demand)) {
        if (card.quantityKg + stockTolerance < kg)
            throw StateError(QStringLiteral("Za mało farby ") + card.ralColor + QStringLiteral(". Potrzeba ")
                             + kgText(kg) + QStringLiteral(" kg, dostępne ") + kgText(card.quantityKg)
                             + QStringLiteral(" kg."));
    }

    Json payload = Json::object();
    payload["operation_id"] = json::utf8(generateUuid());
    payload["target_company_id"] = json::value(m_companyId);
    payload["target_order_id"] = json::utf8(order.id);
    auto send = [self, payload]() {
        return [](QPointer<AppStore> store, Json params) -> QCoro::Task<void> {
            if (!store)
                throw StateError(storeClosedText);
            co_await store->backend().rpc(QStringLiteral("complete_order_painting"), params);
        }(self, payload);
    };
    auto pending = queueOperation(QStringLiteral("complete_order_painting"), payload, std::move(send));
    co_await std::move(pending);
    if (!self)
        co_return;

    // Another completion of the same order may have booked the paint while this one waited.
    if (!isOrderSettled(order.id)) {
        double totalKg = 0.0;
        for (const auto& [card, kg] : std::as_const(demand)) {
            totalKg += kg;
            for (Powder& held : m_powders) {
                if (held.id == card.id)
                    held.quantityKg = double(std::llround(held.quantityKg * 1000.0) - std::llround(kg * 1000.0)) / 1000.0;
            }
        }
        CoatingRecord record;
        record.orderId = order.id;
        record.createdAt = Clock::nowLocal();
        record.areaM2 = order.areaM2;
        record.powderUsedKg = std::round(totalKg * 1000.0) / 1000.0;
        m_coatingRecords.prepend(record);
    }

    double cost = 0.0;
    for (const std::optional<Powder>& card : {topcoat, primer, clearcoat}) {
        if (card)
            cost += use * card->unitCost;
    }
    if (const std::optional<Order> current = orderById(order.id)) {
        Order::Changes painted;
        painted.status = OrderStatus::painted;
        painted.clearCollectedAt = true;
        painted.powderCost = roundToGrosze(cost);
        painted.energyCost = 0.0;
        painted.laborCost = 0.0;
        painted.reservedPowderKg = 0.0;
        painted.primerPowderKg = 0.0;
        painted.clearcoatPowderKg = 0.0;
        replaceHeldOrder(current->copyWith(painted));
    }
    co_await saveLocalData();
}

} // namespace tinctoria
