#pragma once
// The new-order editor's form seen as its pricing: the fields the pricing section edits, the totals it prices, and
// the rim renovation switch, which also changes the element and the shown sections of the form.

#include "orders/NewOrderForm.h"
#include "orders/NewOrderPricing.h"

namespace tinctoria {

NewOrderPricing pricingOf(const NewOrderForm& form);
void setPricing(NewOrderForm& form, const NewOrderPricing& pricing);

// The pieces and m² of every element of the form, and whether the typed area reads as an amount.
OrderQuantities quantitiesOf(const NewOrderForm& form);

// The rim renovation switch applied to the whole form.
void switchFormWheelRenovation(NewOrderForm& form, bool on);

} // namespace tinctoria
