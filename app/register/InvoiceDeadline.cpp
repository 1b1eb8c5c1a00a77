/*
 * Classifies a document by its due date and balance, then turns the result into texts, colours and
 * a tooltip. The state is decided in one place and the remaining functions only read it, together
 * with the day count where the wording depends on it. The checks run from the document's own
 * state, through its balance, to the calendar, and the first match wins.
 */
#include "register/InvoiceDeadline.h"

#include "register/DocumentDay.h"

#include "base/Formatting.h"

namespace tinctoria {

namespace {

// Inclusive: with today on 10 March, a due date of 13 March is 3 days away and counts as soon,
// while 14 March is on time.
constexpr int soonWithinDays = 3;

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

InvoiceDeadline invoiceDeadline(const Invoice& document, const InvoiceAmounts& amounts, QDate today)
{
    const QDate due = documentDay(document.dueDate);
    InvoiceDeadline deadline;
    // Positive before the due date and negative after it: due on 9 March with today on 10 March
    // gives -1.
    deadline.days = due.isValid() ? today.daysTo(due) : 0;
    // The order carries the rules. Draft and converted come before the balance, and the balance
    // before the dates, so a document paid in full is settled even when its due date has passed.
    if (document.state == u"draft")
        deadline.state = InvoiceDeadlineState::draft;
    else if (isConverted(document))
        deadline.state = InvoiceDeadlineState::converted;
    else if (amounts.toPay == 0)
        deadline.state = InvoiceDeadlineState::settled;
    else if (amounts.toPay < 0)
        deadline.state = InvoiceDeadlineState::refund;
    else if (!due.isValid() || deadline.days > soonWithinDays)
        deadline.state = InvoiceDeadlineState::onTime;
    else if (deadline.days < 0)
        deadline.state = InvoiceDeadlineState::overdue;
    else
        deadline.state = InvoiceDeadlineState::soon;
    return deadline;
}

// Convenience form that sums the document itself; callers that already hold the amounts can use
// the other one and avoid summing twice.
InvoiceDeadline invoiceDeadline(const Invoice& document, QDate today)
{
    return invoiceDeadline(document, invoiceAmounts(document), today);
}

QString invoiceDeadlineText(const InvoiceDeadline& deadline)
{
    switch (deadline.state) {
    case InvoiceDeadlineState::draft:
        return QStringLiteral("Szkic");
    case InvoiceDeadlineState::converted:
        return QStringLiteral("Przekształcona");
    case InvoiceDeadlineState::settled:
        return QStringLiteral("Rozliczona");
    case InvoiceDeadlineState::refund:
        return QStringLiteral("Do zwrotu");
    case InvoiceDeadlineState::overdue:
        // The count is negative here, so the singular is tested as -1 and the plural is negated:
        // -5 reads "5 dni po terminie".
        if (deadline.days == -1)
            return QStringLiteral("1 dzień po terminie");
        return QString::number(-deadline.days) + QStringLiteral(" dni po terminie");
    case InvoiceDeadlineState::onTime:
        return QStringLiteral("Płatność w terminie");
    case InvoiceDeadlineState::soon:
        if (deadline.days == 0)
            return QStringLiteral("Termin dzisiaj");
        if (deadline.days == 1)
            return QStringLiteral("1 dzień do terminu");
        return QString::number(deadline.days) + QStringLiteral(" dni do terminu");
    }
    // Reached only by a value outside the enumeration, which gives an empty text.
    return {};
}

QString deadlineShortText(const InvoiceDeadline& deadline)
{
    switch (deadline.state) {
    case InvoiceDeadlineState::overdue:
        return QStringLiteral("Po terminie");
    case InvoiceDeadlineState::onTime:
        return QStringLiteral("W terminie");
    case InvoiceDeadlineState::soon:
        if (deadline.days == 1)
            return QStringLiteral("Za 1 dzień");
        if (deadline.days >= 2)
            return QStringLiteral("Za ") + QString::number(deadline.days) + QStringLiteral(" dni");
        // Only the due day itself gets here from a computed deadline, so the badge borrows the
        // long "Termin dzisiaj".
        return invoiceDeadlineText(deadline);
    case InvoiceDeadlineState::draft:
    case InvoiceDeadlineState::converted:
    case InvoiceDeadlineState::settled:
    case InvoiceDeadlineState::refund:
        return invoiceDeadlineText(deadline);
    }
    return {};
}

QColor deadlineColor(InvoiceDeadlineState state)
{
    switch (state) {
    case InvoiceDeadlineState::onTime:
    case InvoiceDeadlineState::settled:
        return QColor(0x21, 0x76, 0x53);
    case InvoiceDeadlineState::soon:
        return QColor(0x80, 0x59, 0x00);
    case InvoiceDeadlineState::overdue:
        return QColor(0xB4, 0x37, 0x47);
    case InvoiceDeadlineState::refund:
        return QColor(0x76, 0x50, 0x95);
    case InvoiceDeadlineState::draft:
    case InvoiceDeadlineState::converted:
        return QColor(0x65, 0x71, 0x84);
    }
    return {};
}

QColor deadlineBackground(InvoiceDeadlineState state)
{
    // Soon has its own opaque background; the other states derive theirs from the text colour, so
    // changing that colour changes both.
    if (state == InvoiceDeadlineState::soon)
        return QColor(0xFF, 0xF1, 0xB8);
    return withOpacity(deadlineColor(state), 0.08);
}

QString shownDate(const QString& isoDate)
{
    try {
        return formatDatePl(isoDate);
    } catch (const std::exception&) {
        // A date the formatter rejects by throwing is returned unchanged, so a malformed or empty
        // value does not break the tooltip.
        return isoDate;
    }
}

QString deadlineTooltip(const Invoice& document, const InvoiceDeadline& deadline)
{
    return QStringLiteral("Termin: ") + shownDate(document.dueDate) + QStringLiteral(" · ")
           + invoiceDeadlineText(deadline);
}

} // namespace tinctoria
