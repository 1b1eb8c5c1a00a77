/*
 * Derives the payment label, badge kind, colour and chip text of a document from its amounts and
 * due date. The label rules come first, and the badge kind asks them whether the document is
 * overdue, so both agree on that point. The colour depends on the kind alone.
 */
#include "register/PaymentLabels.h"

#include "register/DocumentDay.h"

namespace tinctoria {

namespace {

bool isPastDue(const Invoice& document, QDate today)
{
    const QDate due = documentDay(document.dueDate);
    // A due date equal to today is not yet past. A date that cannot be read never makes a document
    // overdue.
    return due.isValid() && due < today;
}

} // namespace

QString paymentStateLabel(const Invoice& document, const InvoiceAmounts& amounts, QDate today)
{
    if (document.state == u"draft")
        return QStringLiteral("Szkic");
    // The order of the tests matters: settled and overpaid documents leave here, so only one with
    // something left to pay can be called overdue.
    if (amounts.toPay == 0)
        return QStringLiteral("Rozliczona");
    if (amounts.toPay < 0)
        return QStringLiteral("Do zwrotu");
    if (isPastDue(document, today))
        return QStringLiteral("Po terminie");
    // Paid is payments minus refunds and can drop to zero or below, in which case nothing counts
    // as partly paid.
    if (amounts.paid <= 0)
        return QStringLiteral("Do zapłaty");
    return QStringLiteral("Częściowo opłacona");
}

QString paymentStateLabel(const Invoice& document, QDate today)
{
    return paymentStateLabel(document, invoiceAmounts(document), today);
}

QString paymentBadgeKind(const Invoice& document, const InvoiceAmounts& amounts, QDate today)
{
    if (document.state == u"draft")
        return QStringLiteral("draft");
    // The label is "Po terminie" only when the amount to pay is positive, so this test cannot hide
    // the refund or paid kinds below.
    if (paymentStateLabel(document, amounts, today) == u"Po terminie")
        return QStringLiteral("error");
    if (amounts.toPay < 0)
        return QStringLiteral("refund");
    if (amounts.toPay == 0)
        return QStringLiteral("paid");
    if (amounts.paid <= 0)
        return QStringLiteral("invoice");
    return QStringLiteral("partial");
}

QColor paymentBadgeColor(const QString& kind)
{
    if (kind == u"draft")
        return QColor(0x65, 0x71, 0x84);
    if (kind == u"error")
        return QColor(0xB4, 0x37, 0x47);
    if (kind == u"refund")
        return QColor(0x76, 0x50, 0x95);
    if (kind == u"paid")
        return QColor(0x21, 0x76, 0x53);
    if (kind == u"invoice")
        return QColor(0x28, 0x5A, 0x89);
    // Used for "partial" and for any kind not listed above.
    return QColor(0x8F, 0x62, 0x0B);
}

QString paymentChipLabel(const Invoice& document, const InvoiceAmounts& amounts, QDate today)
{
    // Conversion takes precedence over every payment state, including overdue.
    if (isConverted(document))
        return QStringLiteral("Przekształcona");
    return paymentStateLabel(document, amounts, today);
}

} // namespace tinctoria
