#pragma once

#include "base/Json.h"

#include <QString>

namespace tinctoria {

// Whether the cycle of the settings' "recurringInvoices" waits for its next draft: not paused, and its "next" text
// not after `today` ("yyyy-MM-dd"), compared as text. A cycle without "next" is never due.
bool isRecurringInvoiceDue(const Json& cycle, const QString& today);
// How many cycles of the settings are due (a missing list has none).
qsizetype dueRecurringInvoiceCount(const Json& settings, const QString& today);

} // namespace tinctoria
