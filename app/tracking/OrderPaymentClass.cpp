/*
 * Sorts an order into one payment state, asking first for a value, then for an outstanding amount,
 * then for a payment.
 */
#include "tracking/OrderPaymentClass.h"

namespace tinctoria {

OrderPaymentFilter orderPaymentClass(const Order& order)
{
    if (order.revenueGross <= 0)
        return OrderPaymentFilter::unpaid;
    const double outstanding = order.outstandingAmount();
    if (outstanding <= 0)
        return OrderPaymentFilter::paid;
    if (order.amountPaid > 0)
        return OrderPaymentFilter::partial;
    return OrderPaymentFilter::unpaid;
}

} // namespace tinctoria
