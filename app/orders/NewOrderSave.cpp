#include "orders/NewOrderSave.h"

#include "base/Errors.h"
#include "base/Validation.h"
#include "orders/IntakeNumbers.h"
#include "orders/OrderWeight.h"
#include "records/OrderPricing.h"
#include "sync/FileError.h"

namespace tinctoria {

namespace {

bool isHeld(const QList<Powder>& powders, const std::optional<QString>& id)
{
    return id
           && std::any_of(powders.cbegin(), powders.cend(), [&id](const Powder& powder) { return powder.id == *id; });
}

double unitCostOf(const QList<Powder>& powders, const std::optional<QString>& id)
{
    if (!id)
        return 0.0;
    for (const Powder& powder : powders) {
        if (powder.id == *id)
            return powder.unitCost;
    }
    return 0.0;
}

bool isCustomerMissing(const NewOrderForm& form)
{
    if (form.walkIn)
        return form.walkInName.trimmed().isEmpty() || form.walkInPhone.trimmed().isEmpty();
    return form.customerId.isEmpty();
}

bool arePricesValid(const NewOrderForm& form)
{
    const bool perHourBlasting = form.sandblastingMode == QLatin1String("hour");
    const bool perHourPreparation = form.surfacePreparationMode == QLatin1String("hour");
    return isValidNonNegativeDecimal(form.paintingPrice)
           && (!form.primer || isValidNonNegativeDecimal(form.primerPrice))
           && (!form.clearcoat || isValidNonNegativeDecimal(form.clearcoatPrice))
           && (!form.sandblasting
               || (isValidNonNegativeDecimal(form.sandblastingPrice)
                   && (!perHourBlasting || isValidNonNegativeDecimal(form.sandblastingHours))))
           && (!form.surfacePreparation
               || (isValidNonNegativeDecimal(form.surfacePreparationPrice)
                   && (!perHourPreparation || isValidNonNegativeDecimal(form.surfacePreparationHours))));
}

// A service billed per m² or per hour: the price lands in one of the two rate columns, hours only per hour.
struct ServiceRates {
    double perM2 = 0.0;
    double hourly = 0.0;
    double hours = 0.0;
};

ServiceRates serviceRates(bool on, const QString& mode, const QString& price, const QString& hours)
{
    ServiceRates rates;
    if (!on)
        return rates;
    if (mode == QLatin1String("hour")) {
        rates.hourly = amountOrZero(price);
        rates.hours = amountOrZero(hours);
    } else if (mode == QLatin1String("m2")) {
        rates.perM2 = amountOrZero(price);
    }
    return rates;
}

// A layer priced per m² or per piece.
std::pair<double, double> layerRates(bool on, const QString& mode, const QString& price)
{
    if (!on)
        return {0.0, 0.0};
    const double value = amountOrZero(price);
    if (mode == QLatin1String("m2"))
        return {value, 0.0};
    if (mode == QLatin1String("item"))
        return {0.0, value};
    return {0.0, 0.0};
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
    form.showErrors = true;
    form.errorText.reset();
    if (validateWeightKg(form.weight)) {
        form.errorText = QStringLiteral("Sprawdź pole „Waga zlecenia”. Możesz też pozostawić je puste.");
        return false;
    }
    if (form.itemName.trimmed().isEmpty() || !isPositiveWholeNumber(form.quantity)
        || !isValidNonNegativeDecimal(form.area) || isCustomerMissing(form)) {
        form.errorText = QStringLiteral("Uzupełnij wymagane dane zlecenia. Wpisane dane pozostają w formularzu.");
        return false;
    }
    if (!arePricesValid(form)) {
        form.errorText = QStringLiteral(
            "Sprawdź ceny i czas pracy. Wpisz liczbę nieujemną albo pozostaw puste pole do uzupełnienia później.");
        return false;
    }
    const auto gone = [&powders](const std::optional<QString>& id) { return id && !isHeld(powders, id); };
    if ((form.topcoat && gone(form.topcoatPowderId)) || (form.primer && gone(form.primerPowderId))
        || (form.clearcoat && gone(form.clearcoatPowderId))) {
        for (std::optional<QString>* id : {&form.topcoatPowderId, &form.primerPowderId, &form.clearcoatPowderId}) {
            if (gone(*id))
                id->reset();
        }
        form.errorText = QStringLiteral(
            "Wybrana farba nie jest już dostępna. Wybierz ją ponownie lub przypisz później. Pozostałe dane zachowano.");
        return false;
    }
    return true;
}

PlannedPaint plannedPaint(const NewOrderForm& form, double layerKg)
{
    PlannedPaint planned;
    planned.topcoatKg = form.topcoat && form.topcoatPowderId ? layerKg : 0.0;
    planned.primerKg = form.primer && form.primerPowderId ? layerKg : 0.0;
    planned.clearcoatKg = form.clearcoat && form.clearcoatPowderId ? layerKg : 0.0;
    return planned;
}

Order buildNewOrder(const NewOrderForm& form, const NewOrderContext& context)
{
    const PlannedPaint planned = plannedPaint(form, context.layerKg);
    const QString name = form.itemName.trimmed();
    const QString colour = form.ralColor.trimmed();

    Order order;
    order.id = form.orderId;
    order.number = context.number;
    if (form.walkIn) {
        order.walkInName = form.walkInName.trimmed();
        order.walkInPhone = form.walkInPhone.trimmed();
    } else {
        order.customerId = form.customerId;
    }
    order.itemName =
        form.extraItems.isEmpty() ? name : QStringLiteral("%1 i %2 więcej").arg(name).arg(form.extraItems.size());
    order.quantity = form.totalQuantity();
    order.areaM2 = form.totalArea();
    order.ralColor = colour.isEmpty() ? QStringLiteral("Kolor do ustalenia") : colour;
    order.receivedAt = context.now;
    order.status = OrderStatus::accepted;
    order.isInternal = false;
    order.isWheelRenovation = form.wheelRenovation;
    order.requiresStripping = form.stripping;
    order.requiresCncTurning = form.cncTurning;
    order.acceptedByName = context.acceptedByName;
    order.weightKg = parseWeightKg(form.weight);
    order.notes = form.notes.trimmed();
    order.items.append(formItem(name, wholeNumberOrZero(form.quantity), amountOrZero(form.area), colour));
    for (const OrderItem& extra : form.extraItems)
        order.items.append(formItem(extra.name, extra.quantity, extra.areaM2, colour));
    if (form.showsDeadline())
        order.dueAt = form.dueAt;
    order.revenueGross = 0.0;

    const double paintingPrice = amountOrZero(form.paintingPrice);
    order.paintingBillingMode = form.paintingMode;
    order.paintingPricePerM2 = form.paintingMode == QLatin1String("m2") ? paintingPrice : 0.0;
    order.paintingPricePerItem = form.paintingMode == QLatin1String("m2") ? 0.0 : paintingPrice;
    order.addVat = form.addVat;
    order.powderCost = planned.topcoatKg * unitCostOf(context.powders, form.topcoatPowderId)
                       + planned.primerKg * unitCostOf(context.powders, form.primerPowderId)
                       + planned.clearcoatKg * unitCostOf(context.powders, form.clearcoatPowderId);

    const ServiceRates blasting =
        serviceRates(form.sandblasting, form.sandblastingMode, form.sandblastingPrice, form.sandblastingHours);
    order.requiresSandblasting = form.sandblasting;
    order.sandblastingBillingMode = form.sandblastingMode;
    order.sandblastingPricePerM2 = blasting.perM2;
    order.sandblastingHourlyRate = blasting.hourly;
    order.sandblastingHours = blasting.hours;
    const ServiceRates preparation = serviceRates(form.surfacePreparation, form.surfacePreparationMode,
                                                  form.surfacePreparationPrice, form.surfacePreparationHours);
    order.requiresSurfacePreparation = form.surfacePreparation;
    order.surfacePreparationBillingMode = form.surfacePreparationMode;
    order.surfacePreparationPricePerM2 = preparation.perM2;
    order.surfacePreparationHourlyRate = preparation.hourly;
    order.surfacePreparationHours = preparation.hours;

    const auto [primerPerM2, primerPerItem] = layerRates(form.primer, form.primerMode, form.primerPrice);
    order.requiresPrimer = form.primer;
    order.primerBillingMode = form.primerMode;
    order.primerPricePerM2 = primerPerM2;
    order.primerPricePerItem = primerPerItem;
    order.primerPowderId = form.primer ? form.primerPowderId : std::nullopt;
    order.primerPowderKg = planned.primerKg;

    const auto [clearPerM2, clearPerItem] = layerRates(form.clearcoat, form.clearcoatMode, form.clearcoatPrice);
    order.requiresClearcoat = form.clearcoat;
    order.clearcoatBillingMode = form.clearcoatMode;
    order.clearcoatPricePerM2 = clearPerM2;
    order.clearcoatPricePerItem = clearPerItem;
    order.clearcoatPowderId = form.clearcoat ? form.clearcoatPowderId : std::nullopt;
    order.clearcoatPowderKg = planned.clearcoatKg;

    order.requiresTopcoat = form.wheelRenovation ? form.topcoat : true;
    order.reservedPowderId =
        form.topcoat && isHeld(context.powders, form.topcoatPowderId) ? form.topcoatPowderId : std::nullopt;
    order.reservedPowderKg = planned.topcoatKg;
    return order;
}

Order withComputedRevenue(Order order)
{
    order.revenueGross = roundToGrosze(netTotal(order) + vatTotal(order));
    return order;
}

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
        if (refusal.kind() != BackendErrorKind::Rest)
            return QStringLiteral(
                "Nie udało się zapisać zlecenia. Formularz zachowano. Sprawdź połączenie i ponów zapis.");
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
    const std::string id = orderId.toStdString();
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
