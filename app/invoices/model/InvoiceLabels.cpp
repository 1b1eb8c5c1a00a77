/*
 * Gives the Polish labels of a document's kind and payment state, the latter from freshly summed
 * amounts and the local day. The order of the payment tests decides the label when several apply.
 */
#include "invoices/model/InvoiceLabels.h"

#include "base/Clock.h"
#include "base/Formatting.h"

namespace tinctoria {

QString invoiceKindLabel(const Invoice& document)
{
    if (document.kind == u"proforma")
        return QStringLiteral("Proforma");
    if (document.kind == u"correction")
        return QStringLiteral("Faktura korygująca");
    if (document.kind == u"advance")
        return QStringLiteral("Faktura zaliczkowa");
    if (document.kind == u"final")
        return QStringLiteral("Faktura końcowa");
    return QStringLiteral("Faktura VAT");
}

QString paymentStateLabel(const Invoice& document)
{
    if (document.state == u"draft")
        return QStringLiteral("Szkic");
    const qint64 gross = document.grossTotal();
    const qint64 settled = document.settledTotal();
    // Tested before the due date, so a settled document is not shown as overdue; a gross of 0
    // without payments counts as settled too.
    if (gross == settled)
        return QStringLiteral("Rozliczona");
    if (gross < settled)
        return QStringLiteral("Do zwrotu");
    // A due date that does not read is no due date.
    const std::optional<Instant> due = Instant::parseIso(document.dueDate);
    // A document due today is not yet late. Lateness hides a part payment, as this comes before
    // the test of the settled sum.
    if (due && *due < dateOnly(Clock::nowLocal()))
        return QStringLiteral("Po terminie");
    if (settled < 1)
        return QStringLiteral("Do zapłaty");
    return QStringLiteral("Częściowo opłacona");
}

} // namespace tinctoria
