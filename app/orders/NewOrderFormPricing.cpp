/*
 * Copies the pricing fields of the editor's form into a separate pricing value and back, so that
 * pricing rules can work without knowing the form. A change takes three steps: take the pricing
 * out, alter that copy, and write it back; until the last step the form is untouched.
 */
#include "orders/NewOrderFormPricing.h"

#include "base/Validation.h"
#include "orders/NewOrderPricingChanges.h"

namespace tinctoria {

namespace {

// Both directions in one place, so a field cannot be carried one way and forgotten the other.
template<bool toPricing, typename Form, typename Pricing>
void copyPricing(Form& form, Pricing& pricing)
{
    // The direction is fixed at compile time and the other branch is dropped, which lets the side
    // being read be const.
    const auto carry = [](auto& formField, auto& pricingField) {
        if constexpr (toPricing)
            pricingField = formField;
        else
            formField = pricingField;
    };
    // The list covers every member of NewOrderPricing. A new member needs a line here too, or it
    // leaves the form with its default value and changes to it are lost on the way back.
    carry(form.wheelRenovation, pricing.wheelRenovation);
    carry(form.stripping, pricing.stripping);
    carry(form.cncTurning, pricing.cncTurning);
    carry(form.paintingMode, pricing.paintingMode);
    carry(form.paintingPrice, pricing.paintingPrice);
    carry(form.surfacePreparation, pricing.surfacePreparation);
    carry(form.surfacePreparationMode, pricing.surfacePreparationMode);
    carry(form.surfacePreparationPrice, pricing.surfacePreparationPrice);
    carry(form.surfacePreparationHours, pricing.surfacePreparationHours);
    carry(form.sandblasting, pricing.sandblasting);
    carry(form.sandblastingMode, pricing.sandblastingMode);
    carry(form.sandblastingPrice, pricing.sandblastingPrice);
    carry(form.sandblastingHours, pricing.sandblastingHours);
    carry(form.primer, pricing.primer);
    carry(form.primerMode, pricing.primerMode);
    carry(form.primerPrice, pricing.primerPrice);
    carry(form.primerPowderId, pricing.primerPowderId);
    carry(form.topcoat, pricing.topcoat);
    carry(form.topcoatPowderId, pricing.topcoatPowderId);
    carry(form.clearcoat, pricing.clearcoat);
    carry(form.clearcoatMode, pricing.clearcoatMode);
    carry(form.clearcoatPrice, pricing.clearcoatPrice);
    carry(form.clearcoatPowderId, pricing.clearcoatPowderId);
    carry(form.ralColor, pricing.ralColor);
    carry(form.addVat, pricing.addVat);
}

} // namespace

NewOrderPricing pricingOf(const NewOrderForm& form)
{
    NewOrderPricing pricing;
    copyPricing<true>(form, pricing);
    return pricing;
}

void setPricing(NewOrderForm& form, const NewOrderPricing& pricing) { copyPricing<false>(form, pricing); }

OrderQuantities quantitiesOf(const NewOrderForm& form)
{
    // An unreadable area counts as 0 in the total, so the separate flag is what tells it from a
    // real zero.
    return OrderQuantities{form.totalQuantity(), form.totalArea(), isValidNonNegativeDecimal(form.area)};
}

void switchFormWheelRenovation(NewOrderForm& form, bool on)
{
    NewOrderPricing pricing = pricingOf(form);
    // The switch also touches fields outside the pricing, so these are written back as well: a
    // form with no name and "1" piece returns with "Renowacja felg" and "4".
    WheelSwitchFields fields{form.sections, form.itemName, form.quantity};
    switchWheelRenovation(pricing, fields, on);
    setPricing(form, pricing);
    form.sections = fields.sections;
    form.itemName = fields.itemName;
    form.quantity = fields.quantity;
}

} // namespace tinctoria
