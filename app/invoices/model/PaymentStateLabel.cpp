/*
 * Chooses the payment label by testing conditions in a fixed order. The balance is compared before
 * the due date, so a settled or overpaid document is not shown as overdue.
 */
#include "invoices/model/PaymentStateLabel.h"

#include "base/Clock.h"
#include "base/Formatting.h"

namespace tinctoria {

QString paymentStateLabel(const Invoice& document)
{
    if (document.state == u"draft")
        return QStringLiteral("Szkic");
    const qint64 gross = document.grossTotal();
    const qint64 settled = document.settledTotal();
    if (gross == settled)
        return QStringLiteral("Rozliczona");
    if (gross < settled)
        return QStringLiteral("Do zwrotu");
    // A due date that does not read is no due date.
    const std::optional<Instant> due = Instant::parseIso(document.dueDate);
    // A partly paid document past its date gets this label too, because the settled sum is looked
    // at only afterwards.
    if (due && *due < dateOnly(Clock::nowLocal()))
        return QStringLiteral("Po terminie");
    if (settled < 1)
        return QStringLiteral("Do zapłaty");
    return QStringLiteral("Częściowo opłacona");
}

} // namespace tinctoria
