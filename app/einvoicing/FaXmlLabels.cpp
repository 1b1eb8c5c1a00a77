/*
 * Turns raw values read from an invoice's XML into the Polish wording shown to people. The
 * functions do not depend on one another and keep nothing between calls but constant patterns and
 * a table, built on first use. Input that does not fit is passed on rather than refused: an odd
 * amount is shown as it came, and an unknown field category or document code appears raw inside
 * its label.
 */
#include "einvoicing/FaXmlLabels.h"

#include "einvoicing/FaXmlInvoice.h"

#include <QHash>
#include <QRegularExpression>

namespace tinctoria {

// Works on the text throughout and never converts it to a number, so no digit is rounded away:
// "1234567.125" gives "1 234 567,125".
QString formatXmlAmount(const QString& decimalText)
{
    // A plus sign, an exponent, a decimal comma or a leading blank fails the pattern, so "1e3" and
    // "12,5" are shown as received.
    static const QRegularExpression plainDecimal(QStringLiteral("^-?\\d+(?:\\.\\d+)?$"));
    if (decimalText.isEmpty())
        return QStringLiteral("—");
    if (!plainDecimal.match(decimalText).hasMatch())
        return decimalText;
    const qsizetype point = decimalText.indexOf(u'.');
    const QString integer = point < 0 ? decimalText : decimalText.left(point);
    QString fraction = point < 0 ? QString() : decimalText.mid(point + 1);
    // Pads "5.1" to "5,10" and "5" to "5,00"; a longer fraction keeps its digits.
    while (fraction.size() < 2)
        fraction.append(u'0');
    // The sign is set aside because it would count as a digit in the grouping: "-123" would become
    // "- 123".
    const bool negative = integer.startsWith(u'-');
    const QString digits = negative ? integer.mid(1) : integer;
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A blank goes in when the digits left, this one included, are a multiple of three:
        // "1234567" gets one before the 2 and one before the 5. The test on i stops "123456" from
        // starting with a blank.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.append(u' ');
        grouped.append(digits.at(i));
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + u',' + fraction;
}

QString vatSummaryRowLabel(const QString& fieldName)
{
    static const QHash<QString, QString> categories = {
        {QStringLiteral("1"), QStringLiteral("stawka podstawowa")},
        {QStringLiteral("2"), QStringLiteral("stawka obniżona 8% / 7%")},
        {QStringLiteral("3"), QStringLiteral("stawka obniżona 5%")},
        {QStringLiteral("4"), QStringLiteral("ryczałt taxi")},
        {QStringLiteral("5"), QStringLiteral("procedura szczególna")},
        {QStringLiteral("6_1"), QStringLiteral("stawka 0% — kraj")},
        {QStringLiteral("6_2"), QStringLiteral("WDT 0%")},
        {QStringLiteral("6_3"), QStringLiteral("eksport 0%")},
        {QStringLiteral("7"), QStringLiteral("sprzedaż zwolniona")},
        {QStringLiteral("8"), QStringLiteral("sprzedaż poza krajem")},
        {QStringLiteral("9"), QStringLiteral("usługi z art. 100")},
        {QStringLiteral("10"), QStringLiteral("odwrotne obciążenie")},
        {QStringLiteral("11"), QStringLiteral("procedura marży")},
    };
    static const QRegularExpression prefix(QStringLiteral("^P_(13|14)_"));
    const QString kind = fieldName.startsWith(u"P_14_") ? QStringLiteral("VAT") : QStringLiteral("Wartość sprzedaży");
    // Strips the name down to the table's key, so the sales value and the VAT of one rate share an
    // entry: P_13_1, P_14_1 and P_14_1W all give "1", and P_13_6_2 gives "6_2". A key outside the
    // table is its own label.
    QString rest = fieldName;
    rest.remove(prefix);
    rest.remove(u'W');
    const QString category = categories.value(rest, rest);
    const QString suffix = fieldName.endsWith(u'W') ? QStringLiteral(" (w PLN)") : QString();
    return kind + QStringLiteral(" — ") + category + suffix;
}

QString ksefInvoiceKindTitle(const FaXmlInvoice& invoice)
{
    const QString code = invoice.kindCode();
    if (code == u"KOR" || code == u"KOR_ZAL" || code == u"KOR_ROZ")
        return QStringLiteral("Faktura korygująca");
    if (code == u"ZAL")
        return QStringLiteral("Faktura zaliczkowa");
    if (code == u"ROZ")
        return QStringLiteral("Faktura rozliczeniowa");
    if (code == u"VAT")
        return QStringLiteral("Faktura VAT");
    return QStringLiteral("Faktura · ") + code;
}

} // namespace tinctoria
