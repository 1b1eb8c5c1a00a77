#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace tinctoria {

// The payment status of an order from what was paid against its gross value, both counted in whole grosze:
// "paid" once the gross value (above 0) is covered, "overdue" when nothing is paid and the deadline's day has
// passed, "unpaid" when nothing is paid otherwise, and "partial" for any part payment, also after the deadline.
QString orderPaymentStatus(double amountPaid, double revenueGross, std::optional<QDate> paymentDueAt, QDate today);

} // namespace tinctoria
