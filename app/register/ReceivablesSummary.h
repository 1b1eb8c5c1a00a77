#pragma once

#include "base/Instant.h"
#include "invoices/model/Invoice.h"

#include <QList>

namespace tinctoria {

// What to watch among the issued, unconverted documents other than proformas: what is outstanding, the remainder of
// partly paid ones, what is overdue (amount and count), what falls due within 7 days, and overpayments, kept apart
// for corrections of negative value.
struct ReceivablesSummary {
    static constexpr int watchedDays = 7;

    qint64 outstanding = 0;
    qint64 partlyPaidRemainder = 0;
    qint64 overdueAmount = 0;
    int overdueCount = 0;
    qint64 dueWithin7Days = 0;
    qint64 overpaidNegativeGross = 0;
    qint64 overpaidOthers = 0;

    bool operator==(const ReceivablesSummary&) const = default;

    // Days to a due date are counted between calendar dates (today's local date and the due date), so "in 7 days"
    // stays the seventh day also across a change of the clocks.
    static ReceivablesSummary compute(const QList<const Invoice*>& documents, const Instant& now);
};

} // namespace tinctoria
