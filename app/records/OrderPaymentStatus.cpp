/*
 * Picks the status by comparing both amounts as whole grosze, so 99.999 paid against 100.00 counts
 * as 10000 and is covered.
 */
#include "records/OrderPaymentStatus.h"

#include <cmath>

namespace tinctoria {

QString orderPaymentStatus(double amountPaid, double revenueGross, std::optional<QDate> paymentDueAt, QDate today)
{
    const qint64 paid = std::llround(amountPaid * 100.0);
    const qint64 gross = std::llround(revenueGross * 100.0);
    if (gross > 0 && paid >= gross)
        return QStringLiteral("paid");
    // With a gross value of 0, an order with nothing paid also ends here.
    if (paid == 0)
        return paymentDueAt && *paymentDueAt < today ? QStringLiteral("overdue") : QStringLiteral("unpaid");
    return QStringLiteral("partial");
}

} // namespace tinctoria
