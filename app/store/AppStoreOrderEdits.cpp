// Edits of a held order and its money: the edit dialog's changes with their paint reservations, the settlement and
// the payment. Each is one queued change: its operations go to the file together and the order changes once they
// are sent or kept for the replay.

#include "store/AppStore.h"

#include "store/PendingQueue.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "base/Clock.h"
#include "records/OrderEdits.h"
#include "records/OrderPaymentStatus.h"
#include "records/OrderPricing.h"
#include "records/OrderRequestRows.h"
#include "records/PowderValidation.h"
#include "records/ServerLimits.h"
#include "store/AppStoreRules.h"
#include "store/OrderChangeRights.h"
#include "store/Texts.h"

#include <QPointer>

#include <cmath>

namespace tinctoria {

namespace {

// Returns 0.0 both when no powder is chosen and when the id is not in the list, so a powder whose
// card is gone adds nothing to the cost sum in saveOrderEditsNow.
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

// Names the queued operation for a layer. The return after the switch catches a value outside the
// two cases and treats it as a top coat.
const char* reservationType(ReservationLayer layer)
{
    switch (layer) {
    case ReservationLayer::topcoat:
        return "reserve_order_powder";
    case ReservationLayer::primer:
        return "reserve_order_primer_powder";
    }
    return "reserve_order_powder";
}

} // namespace

// The changed columns stay nested under their own key, apart from the company and order ids that
// say which row is meant.
Json AppStore::patchPayload(const QString& orderId, Json changes) const
{
    Json payload = Json::object();
    payload["target_company_id"] = json::value(m_data.companyId);
    payload["target_order_id"] = json::utf8(orderId);
    payload["changes"] = std::move(changes);
    return payload;
}

// The callers here pass the whole new amount and not the difference: an edit from 2.0 kg to 3.5 kg
// sends 3.5. Without a powder id the call still carries the order and the amount.
Json AppStore::reservationPayload(const std::optional<QString>& companyId, const std::optional<QString>& powderId,
                                  const QString& orderId, double kg)
{
    Json payload = Json::object();
    payload["target_company_id"] = json::value(companyId);
    payload["target_order_id"] = json::utf8(orderId);
    payload["target_powder_id"] = nullableText(powderId);
    payload["target_reserved_kg"] = kg;
    return payload;
}

// Both arguments are moved into the action, so the running task does not depend on the dialog's
// own objects.
QCoro::Task<std::optional<QString>> AppStore::saveOrderEdits(Order order, OrderEdits edits)
{
    return runAsAction(&AppStore::saveOrderEditsNow, std::move(order), std::move(edits));
}

// Every check throws before anything is queued, so a refused edit leaves the held order as it was.
// After the checks one edited copy of the order is built, and both the server patch and the local
// replacement come from that copy.
QCoro::Task<void> AppStore::saveOrderEditsNow(Order order, OrderEdits edits)
{
    if (const std::optional<QString> refusal = rules::orderChangeRefusal(order, rules::orderChangeRightsOf(m_data)))
        throw StateError(*refusal);
    // A wheel renovation is billed by the set or by the item, and any other mode becomes "item".
    // The other prices and hourly rates are zeroed so that values left over in the dialog cannot
    // enter the total; only the painting price per item is kept.
    if (order.isWheelRenovation) {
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
        throw StateError(texts::weightInvalid);

    // Switching the top coat off drops its powder and kilograms, even if the dialog still sends
    // them.
    const std::optional<QString> topcoat = edits.requiresTopcoat ? edits.topcoatPowderId : std::nullopt;
    const double editedTopcoatKg = edits.requiresTopcoat ? edits.topcoatPowderKg : 0.0;
    // No clear coat, or an explicit clearing, leaves this empty. Otherwise the dialog's choice
    // wins, and when it names none the order keeps the powder it has.
    std::optional<QString> clearcoat;
    if (!edits.clearClearcoatPowder && edits.requiresClearcoat)
        clearcoat = edits.clearcoatPowderId ? edits.clearcoatPowderId : order.clearcoatPowderId;
    // Once the order is settled its paint amounts are fixed: the kilograms below come from the
    // order and not from the dialog.
    const bool settled = isOrderSettled(order.id);
    const double clearcoatKg = settled ? order.clearcoatPowderKg : (clearcoat ? edits.clearcoatPowderKg : 0.0);

    // After settlement the layers and their powders must match the order exactly. Other edits,
    // such as notes or the due date, still pass, and a different amount in kilograms is not
    // refused but replaced by the recorded one.
    if (settled
        && (edits.requiresTopcoat != order.requiresTopcoat || edits.requiresClearcoat != order.requiresClearcoat
            || clearcoat != order.clearcoatPowderId || edits.requiresPrimer != order.requiresPrimer
            || edits.primerPowderId != order.primerPowderId || topcoat != order.reservedPowderId))
        throw StateError(
            QStringLiteral("Farby zostały już rozliczone w magazynie. Nie można zmienić warstw po malowaniu."));
    // The merged choice is checked, so a powder carried over from the order is validated again
    // too.
    validateClearcoatPowder(m_data.powders, edits.requiresClearcoat, clearcoat);
    if (topcoat) {
        // An edited order may keep a clear-coat card as its top coat; only a primer is refused.
        const std::optional<Powder> card = powderById(*topcoat);
        if (!card || card->isPrimer)
            throw StateError(texts::topcoatInvalid);
    }
    if (edits.primerPowderId) {
        const std::optional<Powder> card = powderById(*edits.primerPowderId);
        if (!card || !card->isPrimer)
            throw StateError(texts::primerInvalid);
    }
    const double primerKg = settled ? order.primerPowderKg : edits.primerPowderKg;
    const double topcoatKg = settled ? order.reservedPowderKg : editedTopcoatKg;
    // The reservations go to the server as their own queued calls, which refuse a negative amount.
    if (primerKg < 0.0 || topcoatKg < 0.0 || clearcoatKg < 0.0)
        throw StateError(limits::numbersText());

    // A settled order keeps its powder cost untouched.
    double powderCost = order.powderCost;
    if (!settled) {
        const QList<Powder>& powders = m_data.powders;
        // The old share of each layer is taken out and the new one put in, so any other part of
        // the stored cost survives. With a cost of 100 and a top coat going from 2 kg at 20 to 3
        // kg at 30, the result is 100 - 40 + 90 = 150.
        powderCost = order.powderCost - order.reservedPowderKg * unitCostOf(powders, order.reservedPowderId)
                     + topcoatKg * unitCostOf(powders, topcoat)
                     - order.primerPowderKg * unitCostOf(powders, order.primerPowderId)
                     + primerKg * unitCostOf(powders, edits.primerPowderId)
                     - order.clearcoatPowderKg * unitCostOf(powders, order.clearcoatPowderId)
                     + clearcoatKg * unitCostOf(powders, clearcoat);
        // The old share is priced at today's unit cost, which may exceed what was stored. A cost
        // of 30 with 2 kg now at 20 and no new powder would give -10, so it stops at zero.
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
    // An empty powder id alone does not ask for removal, so each of the three powder ids goes with
    // a clear flag that is set exactly when the id is empty.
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
    // The revenue needs a second copy, because the net and VAT totals are computed from an order
    // that already holds the new prices and layers.
    Order edited = order.copyWith(changes);
    Order::Changes revenue;
    // Rounding comes after the addition. A net of 10.014 and VAT of 2.303 give 12.317, so 12.32;
    // rounding each part first would give 12.31.
    revenue.revenueGross = roundToGrosze(netTotal(edited) + vatTotal(edited));
    edited = edited.copyWith(revenue);

    // An order that is not internal needs either a customer or both a walk-in name and phone. Text
    // made only of spaces counts as missing.
    if (!edited.isInternal && edited.customerId.isEmpty()
        && (edited.walkInName.trimmed().isEmpty() || edited.walkInPhone.trimmed().isEmpty()))
        throw StateError(texts::walkInMissing);
    // The limits are checked on the finished order, with the computed cost and revenue already in
    // it.
    limits::checkOrder(edited);

    // The patch reads from the edited order where it can, so the server receives the same values
    // the held order will show.
    Json patch = Json::object();
    patch["customer_id"] = customerIdColumn(edited);
    patch["walk_in_name"] = json::utf8(edited.walkInName);
    patch["walk_in_phone"] = json::utf8(edited.walkInPhone);
    patch["due_at"] = utcIsoOrNull(edited.dueAt);
    patch["internal_notes"] = json::utf8(edited.notes);
    patch["requires_stripping"] = edited.requiresStripping;
    patch["requires_cnc_turning"] = edited.requiresCncTurning;
    // The weight has three outcomes: clearing sends null, a given weight sends the number, and
    // with neither the key is left out of the patch. Clearing wins if both are set.
    if (edits.clearWeight)
        patch["weight_kg"] = Json();
    else if (edits.weightKg)
        patch["weight_kg"] = *edits.weightKg;
    // The clear-coat powder columns come from the edited order, which already holds the checked choice.
    putWorkAndPricingColumns(patch, edited);

    // The columns first, then the primer and the top coat reservations when they changed: one change, sent in order.
    QList<NewOperation> operations{{QStringLiteral("patch_order"), patchPayload(order.id, std::move(patch))}};
    // A reservation is sent only if the powder or its amount differs from the order. Changing just
    // the notes queues patch_order alone; raising the primer from 1.5 kg to 2.0 kg adds one call
    // with 2.0. The clear coat has no reservation here, as its powder travels in the patch
    // columns.
    if (!settled && (edits.primerPowderId != order.primerPowderId || primerKg != order.primerPowderKg)) {
        operations.append({QString::fromLatin1(reservationType(ReservationLayer::primer)),
                           reservationPayload(m_data.companyId, edits.primerPowderId, order.id, primerKg)});
    }
    if (!settled && (topcoat != order.reservedPowderId || topcoatKg != order.reservedPowderKg)) {
        operations.append({QString::fromLatin1(reservationType(ReservationLayer::topcoat)),
                           reservationPayload(m_data.companyId, topcoat, order.id, topcoatKg)});
    }
    // The callback holds its own copy and swaps the whole held order for it, unlike the settlement
    // and payment, which change only their own fields.
    QCoro::Task<bool> queued =
        m_queue->queueChange(std::move(operations), [this, edited] { replaceHeldOrder(edited); });
    co_await std::move(queued);
}

// Queues a single reservation outside the edit dialog. A negative amount is refused before
// queueing, while zero passes the sign check.
QCoro::Task<void> AppStore::reserveOrderPowder(ReservationLayer layer, std::optional<QString> powderId, QString orderId,
                                               double kg)
{
    limits::checkStorable({kg});
    if (kg < 0.0)
        throw StateError(limits::numbersText());
    QCoro::Task<bool> queued = queueOperation(QString::fromLatin1(reservationType(layer)),
                                              reservationPayload(m_data.companyId, powderId, orderId, kg));
    co_await std::move(queued);
}

// One row is enough to answer, hence the limit of 1. A reply that is not an array counts as no
// invoice, and a failed read is left to the caller to handle.
QCoro::Task<bool> AppStore::orderHasIssuedInvoice(QString orderId)
{
    QCoro::Task<Json> read = m_backend->from(QStringLiteral("sales_invoices"))
                                 .select(QStringLiteral("id"))
                                 .eq(QStringLiteral("company_id"), m_data.companyId.value_or(QString()))
                                 .eq(QStringLiteral("order_id"), orderId)
                                 .eq(QStringLiteral("state"), QStringLiteral("issued"))
                                 .limit(1)
                                 .execute();
    const Json rows = co_await std::move(read);
    co_return rows.is_array() && !rows.empty();
}

// Queues the given columns as one operation and hands over no change to the held order itself.
QCoro::Task<void> AppStore::patchOrder(QString orderId, Json changes)
{
    QCoro::Task<bool> queued = queueOperation(QStringLiteral("patch_order"), patchPayload(orderId, std::move(changes)));
    co_await std::move(queued);
}

// ---- money ------------------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::saveOrderSettlement(Order order, double revenueGross, double powderCost,
                                                                  double laborCost, double otherCost)
{
    // Only the id goes on. The action looks the order up again, so the rights check uses the order
    // held at that time and not the caller's copy.
    return runAsAction(&AppStore::saveOrderSettlementNow, order.id, revenueGross, powderCost, laborCost, otherCost);
}

QCoro::Task<void> AppStore::saveOrderSettlementNow(QString orderId, double revenueGross, double powderCost,
                                                   double laborCost, double otherCost)
{
    // All four amounts are checked before the order is looked up, so one bad amount stops the
    // whole settlement.
    for (const double amount : {revenueGross, powderCost, laborCost, otherCost}) {
        if (!rules::isMoneyAmount(amount))
            throw StateError(
                QStringLiteral("Sprawdź kwoty. Kwoty muszą być nieujemne i mieć najwyżej dwa miejsca po przecinku."));
    }
    const std::optional<Order> current = orderById(orderId);
    if (!current)
        throw StateError(texts::orderGone);
    if (const std::optional<QString> refusal = rules::orderMoneyRefusal(*current, rules::orderChangeRightsOf(m_data)))
        throw StateError(*refusal);
    Json changes = Json::object();
    changes["revenue_gross"] = revenueGross;
    changes["powder_cost"] = powderCost;
    changes["labor_cost"] = laborCost;
    changes["other_cost"] = otherCost;
    // The same four amounts are written twice, as columns for the server and as fields for the
    // held order. A new amount has to be added to both, or the two will differ.
    Order::Changes settled;
    settled.revenueGross = revenueGross;
    settled.powderCost = powderCost;
    settled.laborCost = laborCost;
    settled.otherCost = otherCost;
    QList<NewOperation> operations{{QStringLiteral("patch_order"), patchPayload(orderId, std::move(changes))}};
    // The change is applied by id to whichever order is then held, so its other fields keep their
    // current values.
    QCoro::Task<bool> queued =
        m_queue->queueChange(std::move(operations), [this, orderId, settled] { changeHeldOrder(orderId, settled); });
    co_await std::move(queued);
}

QCoro::Task<std::optional<QString>> AppStore::saveOrderPayment(Order order, double amountPaid,
                                                               std::optional<QDate> paymentDueAt)
{
    return runAsAction(&AppStore::saveOrderPaymentNow, order.id, amountPaid, paymentDueAt);
}

QCoro::Task<void> AppStore::saveOrderPaymentNow(QString orderId, double amountPaid, std::optional<QDate> paymentDueAt)
{
    if (!rules::isMoneyAmount(amountPaid))
        throw StateError(
            QStringLiteral("Podaj nieujemną kwotę płatności, maksymalnie z dwoma miejscami po przecinku."));
    const std::optional<Order> current = orderById(orderId);
    if (!current)
        throw StateError(texts::orderGone);
    if (const std::optional<QString> refusal = rules::orderMoneyRefusal(*current, rules::orderChangeRightsOf(m_data)))
        throw StateError(*refusal);
    // The owner sees the invoices and is refused here; for everyone the server refuses the change as well. Offline
    // the change waits in the queue like any other, and the server decides when it is sent.
    if (isOwner() && hasSession()) {
        // The store may be destroyed while the invoice read is awaited. The guarded pointer lives
        // in the coroutine and becomes null in that case.
        QPointer<AppStore> self(this);
        bool invoiced = false;
        // Only a network failure is swallowed; it leaves invoiced false and the payment goes on to
        // the queue. Any other error ends the action.
        try {
            QCoro::Task<bool> read = orderHasIssuedInvoice(orderId);
            invoiced = co_await std::move(read);
        } catch (const NetworkError&) {
        }
        // This must come before any further use of members, since the queue below belongs to the
        // store. The order read earlier is a local copy and stays valid.
        if (!self)
            throw StateError(storeClosedText);
        if (invoiced)
            throw StateError(texts::orderInvoiced);
    }
    // Rounding to whole hundredths absorbs binary error: 19.99 * 100 comes out just under 1999,
    // and cutting off the fraction would lose a grosz.
    const qint64 paid = std::llround(amountPaid * 100.0);
    // The due date is a calendar day without a time, so it is compared with the local day.
    const QDate today = Clock::nowLocal().toDateTime().date();
    const QString status = orderPaymentStatus(amountPaid, current->revenueGross, paymentDueAt, today);

    Json changes = Json::object();
    changes["amount_paid"] = double(paid) / 100.0;
    // The server gets a plain date such as 2030-05-07, or null to remove the due date.
    changes["payment_due_at"] =
        paymentDueAt ? Json(json::utf8(paymentDueAt->toString(QStringLiteral("yyyy-MM-dd")))) : Json();
    changes["payment_status"] = json::utf8(status);
    Order::Changes payment;
    payment.amountPaid = double(paid) / 100.0;
    payment.paymentStatus = status;
    // The held order keeps an instant instead of a date, so it is built from the same year, month
    // and day in local time. Without a date the clear flag is needed, as an unset field would not
    // remove the old one.
    if (paymentDueAt)
        payment.paymentDueAt =
            Instant::fromLocalFields(paymentDueAt->year(), paymentDueAt->month(), paymentDueAt->day());
    else
        payment.clearPaymentDueAt = true;
    // Amount, due date and status travel in one operation, so the status cannot reach the server
    // without the amount it was worked out from.
    QList<NewOperation> operations{{QStringLiteral("patch_order"), patchPayload(orderId, std::move(changes))}};
    QCoro::Task<bool> queued =
        m_queue->queueChange(std::move(operations), [this, orderId, payment] { changeHeldOrder(orderId, payment); });
    co_await std::move(queued);
}

} // namespace tinctoria
