/*
 * Turns the typed texts of a new order's pricing into the numbers of an Order. checkPricingAmounts
 * belongs before applyPricingToOrder: the latter converts with decimalOrZero and cannot report a
 * bad text. applyPricingToOrder reads the quantity and area already on the order to plan the
 * paint, fills the price, service and layer fields, and ends with the gross value, which is
 * computed from the order it has just filled. The helpers above them decide whether a layer has a
 * paint that counts.
 */
#include "orders/NewOrderPricingToOrder.h"

#include "base/MoneyUnits.h"
#include "base/Validation.h"
#include "records/OrderPricing.h"
#include "records/PaintConsumption.h"

namespace tinctoria {

namespace {

// Gives a copy of the first stock paint with this id. No id and an id that is not in the list both
// give nullopt, so callers treat them alike.
std::optional<Powder> stockPowder(const QList<Powder>& powders, const std::optional<QString>& id)
{
    if (!id)
        return std::nullopt;
    for (const Powder& powder : powders) {
        if (powder.id == *id)
            return powder;
    }
    return std::nullopt;
}

// A default Layer means no paint: no id, 0 kg and a cost of 0, so it adds nothing to the order's
// powder cost.
struct Layer {
    std::optional<QString> powderId;
    double kg = 0.0;
    double unitCost = 0.0;
};

// The kilograms are kept only together with a paint: a required layer whose paint is not found
// comes back empty, not as kilograms without an id.
Layer layerOf(bool required, const std::optional<QString>& id, const QList<Powder>& powders, double kg)
{
    if (!required)
        return {};
    const std::optional<Powder> powder = stockPowder(powders, id);
    if (!powder)
        return {};
    return {powder->id, kg, powder->unitCost};
}

} // namespace

std::optional<QString> checkPricingAmounts(const NewOrderPricing& pricing)
{
    // The painting price is checked in every case, the others only while their service is on, so a
    // bad text left under a switched-off service does not block the save. The list points into
    // pricing, which outlives it.
    QList<const QString*> amounts{&pricing.paintingPrice};
    if (pricing.primer)
        amounts.append(&pricing.primerPrice);
    if (pricing.clearcoat)
        amounts.append(&pricing.clearcoatPrice);
    if (pricing.sandblasting) {
        amounts.append(&pricing.sandblastingPrice);
        if (pricing.sandblastingMode == billing::perHour)
            amounts.append(&pricing.sandblastingHours);
    }
    if (pricing.surfacePreparation) {
        amounts.append(&pricing.surfacePreparationPrice);
        if (pricing.surfacePreparationMode == billing::perHour)
            amounts.append(&pricing.surfacePreparationHours);
    }
    for (const QString* amount : amounts) {
        if (!isValidNonNegativeDecimal(*amount))
            return QStringLiteral("Sprawdź ceny i czas pracy. Wpisz liczbę nieujemną albo pozostaw puste pole do "
                                  "uzupełnienia później.");
    }
    return std::nullopt;
}

void applyPricingToOrder(const NewOrderPricing& pricing, const QList<Powder>& powders, const PaintNorms& norms,
                         Order& order)
{
    const bool wheels = pricing.wheelRenovation;
    // A wheel renovation is one price for the whole scope: nothing else is billed.
    const auto billed = [wheels](bool on, const QString& text) { return on && !wheels ? decimalOrZero(text) : 0.0; };

    order.isWheelRenovation = wheels;
    order.requiresStripping = pricing.stripping;
    order.requiresCncTurning = pricing.cncTurning;

    order.paintingBillingMode = pricing.paintingMode;
    const double paintingPrice = decimalOrZero(pricing.paintingPrice);
    // One typed price lands in exactly one of two fields. "25" per m² gives 25 and 0. In a wheel
    // renovation, or in any mode other than per m², it gives 0 and 25.
    order.paintingPricePerM2 = !wheels && pricing.paintingMode == billing::perM2 ? paintingPrice : 0.0;
    order.paintingPricePerItem = wheels || pricing.paintingMode != billing::perM2 ? paintingPrice : 0.0;
    order.addVat = pricing.addVat;

    // Any mode other than per hour counts as per m² here. Per hour, with a price of "80" and "2"
    // hours, gives a rate of 80, 2 hours and 0 per m². In a wheel renovation all three amounts are
    // 0 while requiresSandblasting still follows the switch.
    const bool sandPerHour = pricing.sandblastingMode == billing::perHour;
    order.requiresSandblasting = pricing.sandblasting;
    order.sandblastingBillingMode = pricing.sandblastingMode;
    order.sandblastingPricePerM2 = billed(pricing.sandblasting && !sandPerHour, pricing.sandblastingPrice);
    order.sandblastingHourlyRate = billed(pricing.sandblasting && sandPerHour, pricing.sandblastingPrice);
    order.sandblastingHours = billed(pricing.sandblasting && sandPerHour, pricing.sandblastingHours);

    const bool prepPerHour = pricing.surfacePreparationMode == billing::perHour;
    order.requiresSurfacePreparation = pricing.surfacePreparation;
    order.surfacePreparationBillingMode = pricing.surfacePreparationMode;
    order.surfacePreparationPricePerM2 =
        billed(pricing.surfacePreparation && !prepPerHour, pricing.surfacePreparationPrice);
    order.surfacePreparationHourlyRate =
        billed(pricing.surfacePreparation && prepPerHour, pricing.surfacePreparationPrice);
    order.surfacePreparationHours = billed(pricing.surfacePreparation && prepPerHour, pricing.surfacePreparationHours);

    // The primer and the clear coat match each mode by name, so a mode that is neither per m² nor
    // per item leaves both prices at 0.
    order.requiresPrimer = pricing.primer;
    order.primerBillingMode = pricing.primerMode;
    order.primerPricePerM2 = billed(pricing.primer && pricing.primerMode == billing::perM2, pricing.primerPrice);
    order.primerPricePerItem = billed(pricing.primer && pricing.primerMode == billing::perItem, pricing.primerPrice);

    order.requiresClearcoat = pricing.clearcoat;
    order.clearcoatBillingMode = pricing.clearcoatMode;
    order.clearcoatPricePerM2 =
        billed(pricing.clearcoat && pricing.clearcoatMode == billing::perM2, pricing.clearcoatPrice);
    order.clearcoatPricePerItem =
        billed(pricing.clearcoat && pricing.clearcoatMode == billing::perItem, pricing.clearcoatPrice);

    order.requiresTopcoat = pricing.topcoatRequired();

    // One estimate serves all the layers: at 3 kg, a top coat and a primer that both have a paint
    // get 3 kg each. The quantity and area must be on the order by now.
    const double kg = estimateLayerKg(order.quantity, wheels, order.areaM2, norms.kgPerM2, norms.kgPerWheel);
    const Layer topcoat = layerOf(pricing.topcoatRequired(), pricing.topcoatPowderId, powders, kg);
    const Layer primer = layerOf(pricing.primer, pricing.primerPowderId, powders, kg);
    const Layer clearcoat = layerOf(pricing.clearcoat, pricing.clearcoatPowderId, powders, kg);
    order.reservedPowderId = topcoat.powderId;
    order.reservedPowderKg = topcoat.kg;
    order.primerPowderId = primer.powderId;
    order.primerPowderKg = primer.kg;
    order.clearcoatPowderId = clearcoat.powderId;
    order.clearcoatPowderKg = clearcoat.kg;
    // Uses the stock's current unit costs: 3 kg at 40 plus 3 kg at 30 and no clear coat paint
    // makes 210.
    order.powderCost = topcoat.kg * topcoat.unitCost + primer.kg * primer.unitCost + clearcoat.kg * clearcoat.unitCost;

    const QString colour = pricing.ralColor.trimmed();
    order.ralColor = colour.isEmpty() ? QStringLiteral("Kolor do ustalenia") : colour;

    // Has to stay last, since both totals are taken from the order filled above. Net and VAT
    // become whole minor units before they are added: 10000 + 2300 = 12300, stored as 123.00.
    order.revenueGross = double(moneyToMinorUnits(netTotal(order)) + moneyToMinorUnits(vatTotal(order))) / 100.0;
}

} // namespace tinctoria
