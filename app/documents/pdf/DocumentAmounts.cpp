/*
 * Builds the printed amount from integer digits alone, with no floating point, so nothing is
 * rounded.
 */
#include "documents/pdf/DocumentAmounts.h"

namespace tinctoria::pdf {

QString formatInvoiceAmount(qint64 minorUnits)
{
    // Unsigned, so the most negative amount has a magnitude too.
    const quint64 magnitude = minorUnits < 0 ? 0 - quint64(minorUnits) : quint64(minorUnits);
    const QString whole = QString::number(magnitude / 100);
    QString text;
    if (minorUnits < 0)
        text.append(QLatin1Char('-'));
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator precedes a digit when the digits from it to the end are a multiple of three:
        // in "1234" that is i = 1, with three left.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            text.append(QChar(0x00A0));
        text.append(whole[i]);
    }
    const quint64 cents = magnitude % 100;
    text.append(QLatin1Char(','));
    text.append(QLatin1Char(char('0' + cents / 10)));
    text.append(QLatin1Char(char('0' + cents % 10)));
    return text;
}

} // namespace tinctoria::pdf
