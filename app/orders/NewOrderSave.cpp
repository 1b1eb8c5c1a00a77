/*
 * Carries the new-order form from its checks to a finished Order and words the outcome for the
 * user. checkNewOrderForm comes first, because buildNewOrder converts the same texts without any
 * way to refuse them. buildNewOrder leaves the gross value at 0 and withComputedRevenue fills it
 * in on a copy. The remaining functions only choose a text, from the exception of a failed save or
 * from the operations still waiting to be synchronised.
 */
#include "orders/NewOrderSave.h"

#include "base/Errors.h"
#include "base/Validation.h"
#include "orders/IntakeNumbers.h"
#include "orders/NewOrderFormPricing.h"
#include "orders/NewOrderPricingToOrder.h"
#include "orders/OrderWeight.h"
#include "orders/PricingPaintPlan.h"
#include "records/OrderPricing.h"
#include "sync/FileError.h"

namespace tinctoria {

namespace {

// A walk-in customer needs both a name and a phone, and spaces alone count as missing. For a
// registered customer the id decides.
bool isCustomerMissing(const NewOrderForm& form)
{
    if (form.walkIn)
        return form.walkInName.trimmed().isEmpty() || form.walkInPhone.trimmed().isEmpty();
    return form.customerId.isEmpty();
}

OrderItem formItem(const QString& name, qint64 quantity, double areaM2, const QString& colour)
{
    OrderItem item;
    item.name = name;
    item.quantity = quantity;
    item.areaM2 = areaM2;
    item.ralColor = colour;
    return item;
}

} // namespace

bool checkNewOrderForm(NewOrderForm& form, const QList<Powder>& powders)
{
    // Set before the first check so that the field errors show whichever check fails. The old text
    // is cleared first, so a repeated attempt never keeps a message that no longer applies.
    form.showErrors = true;
    form.errorText.reset();
    // A result from validateWeightKg means the weight was refused, hence the test without a
    // negation.
    if (validateWeightKg(form.weight)) {
        form.errorText = QStringLiteral("Sprawdź pole „Waga zlecenia”. Możesz też pozostawić je puste.");
        return false;
    }
    if (form.itemName.trimmed().isEmpty() || !isPieceCountText(form.quantity) || !isValidNonNegativeDecimal(form.area)
        || isCustomerMissing(form)) {
        form.errorText = QStringLiteral("Uzupełnij wymagane dane zlecenia. Wpisane dane pozostają w formularzu.");
        return false;
    }
    // This is a copy of the form's pricing. What checkChosenPaints changes in it reaches the form
    // only through setPricing below, so a refusal can still alter the form.
    NewOrderPricing pricing = pricingOf(form);
    if (std::optional<QString> refusal = checkPricingAmounts(pricing)) {
        form.errorText = std::move(refusal);
        return false;
    }
    if (std::optional<QString> refusal = checkChosenPaints(pricing, powders)) {
        setPricing(form, pricing);
        form.errorText = std::move(refusal);
        return false;
    }
    return true;
}

Order buildNewOrder(const NewOrderForm& form, const NewOrderContext& context)
{
    const QString name = form.itemName.trimmed();
    const QString colour = form.ralColor.trimmed();

    Order order;
    order.id = form.orderId;
    order.number = context.number;
    // Either the walk-in fields or the customer id is filled, never both, whatever the form still
    // holds for the other choice.
    if (form.walkIn) {
        order.walkInName = form.walkInName.trimmed();
        order.walkInPhone = form.walkInPhone.trimmed();
    } else {
        order.customerId = form.customerId;
    }
    // "Rama" with two extra items becomes "Rama i 2 więcej". Both values go into a single arg
    // call, so a "%2" typed in the name is not taken for a placeholder.
    order.itemName = form.extraItems.isEmpty()
                         ? name
                         : QStringLiteral("%1 i %2 więcej").arg(name, QString::number(form.extraItems.size()));
    // These totals cover the extra items too and must be set before applyPricingToOrder, which
    // plans the paint from them.
    order.quantity = form.totalQuantity();
    order.areaM2 = form.totalArea();
    order.receivedAt = context.now;
    order.status = OrderStatus::accepted;
    order.isInternal = false;
    order.acceptedByName = context.acceptedByName;
    order.weightKg = parseWeightKg(form.weight);
    order.notes = form.notes.trimmed();
    // The form's own element is the first item and the extras follow in their order. Each takes
    // the order's one colour as typed, which may be empty; the placeholder text goes only onto the
    // order itself.
    order.items.append(formItem(name, wholeNumberOrZero(form.quantity), amountOrZero(form.area), colour));
    for (const OrderItem& extra : form.extraItems)
        order.items.append(formItem(extra.name, extra.quantity, extra.areaM2, colour));
    // A date still held by the form is not saved while the deadline is hidden.
    if (form.showsDeadline())
        order.dueAt = form.dueAt;
    applyPricingToOrder(pricingOf(form), context.powders, context.norms, order);
    // The order handed over is the one that carries its gross value (withComputedRevenue).
    order.revenueGross = 0.0;
    return order;
}

// Works on its own copy, so the caller's order keeps its value. The net and VAT sum is rounded
// once, after the addition.
Order withComputedRevenue(Order order)
{
    order.revenueGross = roundToGrosze(netTotal(order) + vatTotal(order));
    return order;
}

// Rethrows the stored exception to pick the text by its type, so the pointer must not be null. The
// last handler takes whatever the others do not, so each exception ends in a text.
QString newOrderSaveErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const StateError& state) {
        return state.message();
    } catch (const FileError&) {
        return QStringLiteral("Nie udało się zapisać danych na urządzeniu. Sprawdź wolne miejsce i dostęp do folderu "
                              "danych, a następnie ponów zapis. Formularz zachowano.");
    } catch (const BackendError& refusal) {
        // Only a Rest refusal has its code examined; other kinds get the advice to check the
        // connection and retry.
        if (refusal.kind() != BackendErrorKind::Rest)
            return QStringLiteral(
                "Nie udało się zapisać zlecenia. Formularz zachowano. Sprawdź połączenie i ponów zapis.");
        // The five-digit codes are PostgreSQL error states, for example 23505 for a value that
        // must be unique, told here as a taken order number. A code not listed falls through to
        // the general refusal.
        const QString& code = refusal.code();
        if (code == QLatin1String("42501"))
            return QStringLiteral("Nie masz uprawnień do przyjęcia tego zlecenia. Sprawdź dostęp pracownika w "
                                  "ustawieniach lakierni. Formularz zachowano.");
        if (code == QLatin1String("23503"))
            return QStringLiteral("Klient lub farba nie są już dostępne. Odśwież dane i wybierz aktualną pozycję. "
                                  "Formularz zachowano.");
        if (code == QLatin1String("23505"))
            return QStringLiteral(
                "Numer zlecenia jest już zajęty. Ponów zapis, aby otrzymać wolny numer. Formularz zachowano.");
        if (code == QLatin1String("23514") || code == QLatin1String("22023"))
            return QStringLiteral("Sprawdź dane pozycji, ilości i rodzaje przypisanych farb. Serwer nie przyjął "
                                  "zlecenia; formularz zachowano.");
        if (code == QLatin1String("PGRST202"))
            return QStringLiteral("Usługa zapisu wymaga aktualizacji. Formularz zachowano — spróbuj ponownie później "
                                  "lub skontaktuj się z pomocą.");
        return QStringLiteral(
            "Serwer nie przyjął zlecenia. Formularz zachowano. Spróbuj ponownie lub skontaktuj się z pomocą.");
    } catch (...) {
        return QStringLiteral("Nie udało się zapisać zlecenia. Formularz zachowano. Sprawdź połączenie i ponów zapis.");
    }
}

QString newOrderPhotosFailedText()
{
    return QStringLiteral(
        "Zlecenie zapisano, ale zdjęcia nie zostały zapisane. Naciśnij Ponów zapis zdjęć. Nie powstanie drugie "
        "zlecenie.");
}

QString newOrderSavedNotice(const QList<PendingOperation>& pending, const QString& orderId)
{
    // Converted once, because the JSON strings are compared as std::string for each entry.
    const std::string id = orderId.toStdString();
    // An operation can name the order in two places: {"order": {"id": "a1"}} and {"order_id":
    // "a1"} both match "a1". When the nested id is absent or different, the direct one is still
    // tried. Types are tested before the values are read, so an unexpected payload simply does not
    // match.
    const auto namesOrder = [&id](const PendingOperation& entry) {
        const Json& payload = entry.payload;
        if (!payload.is_object())
            return false;
        if (const auto order = payload.find("order"); order != payload.end() && order->is_object()) {
            const auto orderIdValue = order->find("id");
            if (orderIdValue != order->end() && orderIdValue->is_string() && orderIdValue->get<std::string>() == id)
                return true;
        }
        const auto direct = payload.find("order_id");
        return direct != payload.end() && direct->is_string() && direct->get<std::string>() == id;
    };
    if (std::any_of(pending.cbegin(), pending.cend(), namesOrder))
        return QStringLiteral("Zlecenie zapisano na urządzeniu. Oczekuje na synchronizację.");
    return QStringLiteral("Zlecenie zostało zapisane.");
}

} // namespace tinctoria
