/*
 * Puts together the label and title texts of a sales document, the Polish wording alone or, for a
 * bilingual document, both wordings joined by " / ".
 */
#include "documents/pdf/InvoicePdfLabels.h"

namespace tinctoria::pdf {

QString invoicePdfLabel(bool bilingual, const InvoicePdfLabel& label, const QString& currency)
{
    const QString suffix = currency.isEmpty() ? QString() : QLatin1Char(' ') + currency;
    const QString polish = QString::fromUtf8(label.polish) + suffix;
    if (!bilingual)
        return polish;
    return polish + QStringLiteral(" / ") + QString::fromUtf8(label.english) + suffix;
}

QString invoicePdfTitle(bool bilingual, const QString& kind, const QString& polishTitle)
{
    if (!bilingual)
        return polishTitle;
    // This wording stays for a kind that matches none of the four below, so a bilingual title has
    // an English half even for an empty or unknown kind.
    QString english = QStringLiteral("VAT invoice");
    if (kind == u"proforma")
        english = QStringLiteral("Proforma");
    else if (kind == u"correction")
        english = QStringLiteral("Credit or debit invoice");
    else if (kind == u"advance")
        english = QStringLiteral("Advance invoice");
    else if (kind == u"final")
        english = QStringLiteral("Final invoice");
    return polishTitle + QStringLiteral(" / ") + english;
}

} // namespace tinctoria::pdf
