#pragma once

#include "records/NamedEnums.h"
#include "register/InvoiceAmounts.h"

#include <QColor>
#include <QDate>
#include <QString>

namespace tinctoria {

// Where a document stands against its due date: its state and the calendar days from today to the due date
// (negative once it has passed), whatever the state.
struct InvoiceDeadline {
    InvoiceDeadlineState state = InvoiceDeadlineState::onTime;
    qint64 days = 0;

    bool operator==(const InvoiceDeadline&) const = default;
};

// Days are counted between calendar dates, so a due date tomorrow is one day away also across a change of the
// clocks, when the night lasts 23 or 25 hours. A due date that does not read as a date counts as 0 days and never
// makes a document overdue or due soon.
InvoiceDeadline invoiceDeadline(const Invoice& document, const InvoiceAmounts& amounts, QDate today);
InvoiceDeadline invoiceDeadline(const Invoice& document, QDate today);

// "Termin dzisiaj", "3 dni do terminu", "1 dzień po terminie", "Rozliczona" …
QString invoiceDeadlineText(const InvoiceDeadline& deadline);
// The badge's short form: "Po terminie", "W terminie", "Za 1 dzień", "Za 3 dni", else the long text.
QString deadlineShortText(const InvoiceDeadline& deadline);
QColor deadlineColor(InvoiceDeadlineState state);
// A fixed yellow for a deadline that is near, the state's colour at 8 % opacity otherwise.
QColor deadlineBackground(InvoiceDeadlineState state);
// "Termin: <dd.MM.yyyy> · <long text>".
QString deadlineTooltip(const Invoice& document, const InvoiceDeadline& deadline);

// The due date as dd.MM.yyyy; a due date that does not read is shown as it is stored.
QString shownDate(const QString& isoDate);

} // namespace tinctoria
