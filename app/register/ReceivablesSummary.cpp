/*
 * Sorts the open amounts of issued documents into the sums worth watching, in one pass and against
 * one local date. An outstanding amount can count in several sums at once, but never as both
 * overdue and due soon.
 */
#include "register/ReceivablesSummary.h"

#include "register/DocumentDay.h"

#include "base/Formatting.h"
#include "register/InvoiceAmounts.h"

namespace tinctoria {

ReceivablesSummary ReceivablesSummary::compute(const QList<const Invoice*>& documents, const Instant& now)
{
    const QDate todayDate = now.toLocal().toDateTime().date();
    const QString today = isoDateString(todayDate);
    ReceivablesSummary summary;
    for (const Invoice* document : documents) {
        if (document->state != u"issued" || document->kind == u"proforma" || isConverted(*document))
            continue;
        const InvoiceAmounts amounts = invoiceAmounts(*document);
        if (amounts.toPay <= 0) {
            if (amounts.toPay < 0) {
                // Adds a positive excess: gross -10000 with paid -4000 gives 6000, counted apart
                // as a negative-value document.
                if (amounts.gross < 0)
                    summary.overpaidNegativeGross += amounts.paid - amounts.gross;
                else
                    summary.overpaidOthers += amounts.paid - amounts.gross;
            }
            continue;
        }
        summary.outstanding += amounts.toPay;
        if (amounts.paid > 0)
            summary.partlyPaidRemainder += amounts.toPay;
        // Compared as text, which follows calendar order for ISO dates.
        if (document->dueDate < today) {
            summary.overdueAmount += amounts.toPay;
            ++summary.overdueCount;
            continue;
        }
        const QDate due = documentDay(document->dueDate);
        // The seventh day is included: on 1 March a due date of 8 March counts and 9 March does
        // not.
        if (due.isValid() && todayDate.daysTo(due) <= watchedDays)
            summary.dueWithin7Days += amounts.toPay;
    }
    return summary;
}

} // namespace tinctoria
