#pragma once
// Recurring invoices: a cycle of the settings' "recurringInvoices" remembers an issued plain invoice and the day
// of its next occurrence; the user asks for each draft, which is never issued by itself.

#include "base/Json.h"
#include "invoices/model/Invoice.h"

#include <QDate>
#include <QString>

namespace tinctoria {

// The date `months` months after the date text, on the same day or the target month's last day when it is shorter;
// an invalid date for a text that is no date.
QDate addMonthsClamped(const QString& date, int months);
// The id of the cycle's draft for the day, the same on every device: a name-based UUID from the SHA-256 of
// "Tinctoria recurring|<company>|<source>|<date>".
QString recurringDraftId(const QString& companyId, const QString& sourceId, const QString& date);
// An issued plain invoice, made without an order: only such an invoice repeats.
bool isRecurringSource(const Invoice& document);

// A new monthly cycle of the source, first due a month after its issue date.
Json newRecurringCycle(const Invoice& source, const QString& companyId);
// The cycle after its draft: "sequence" moved on by "months", "next" and "draftId" to match.
Json advancedRecurringCycle(const Json& cycle, const QString& companyId);

// The draft of the source for the date, due `paymentDays` later: a copy without number, payments or settlement,
// marked with its source; in a foreign currency its rate is cleared for the new date. Throws StateError for a
// source that is no plain issued invoice and for payment days outside 0..365.
Invoice buildRecurringDraft(const Invoice& source, const QString& draftId, const QString& date, qint64 paymentDays);

} // namespace tinctoria
