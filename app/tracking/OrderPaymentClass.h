#pragma once

#include "records/NamedEnums.h"
#include "records/Order.h"

namespace tinctoria {

// The payment state the "Płatność" condition asks about: paid when the order has a value and nothing is
// outstanding, partial when something but not all of it was paid, unpaid otherwise (an order without a value
// included). Never OrderPaymentFilter::all.
OrderPaymentFilter orderPaymentClass(const Order& order);

} // namespace tinctoria
