/*
 * Tells which recurring-invoice entries of the settings have reached their next date and counts
 * them, treating entries of an unexpected shape as not due.
 */
#include "invoices/settings/RecurringInvoiceDue.h"

namespace tinctoria {

bool isRecurringInvoiceDue(const Json& cycle, const QString& today)
{
    if (!cycle.is_object() || json::isTrue(cycle, "paused"))
        return false;
    const Json next = json::valueOrNull(cycle, "next");
    if (!next.is_string())
        return false;
    // Year-first, zero-padded dates sort as text in calendar order: "2025-09-30" comes before
    // "2025-10-01". An entry dated today is due.
    return json::qstr(next.get<std::string>()) <= today;
}

qsizetype dueRecurringInvoiceCount(const Json& settings, const QString& today)
{
    const Json cycles = json::valueOrNull(settings, "recurringInvoices");
    // A value that is no list counts like a missing one.
    if (!cycles.is_array())
        return 0;
    qsizetype due = 0;
    for (const Json& cycle : cycles) {
        if (isRecurringInvoiceDue(cycle, today))
            ++due;
    }
    return due;
}

} // namespace tinctoria
