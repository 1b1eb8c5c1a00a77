/*
 * Converts between whole smallest units and decimal text in integer arithmetic, so neither
 * direction rounds. Both scale by the same power of ten. Formatting takes negative values but
 * parsing does not, so a text with a minus sign cannot be read back.
 */
#include "stock/FixedPoint.h"

#include "base/Errors.h"

#include <QRegularExpression>

namespace tinctoria {

namespace {

// Zero gives 1; 18 is the largest exponent whose result fits in qint64.
qint64 powerOfTen(int exponent)
{
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

} // namespace

QString formatFixedPoint(qint64 value, int decimals)
{
    const qint64 scale = powerOfTen(decimals);
    // The magnitude as unsigned, so the most negative value does not overflow on negation.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    QString text = value < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / quint64(scale));
    // The remainder is padded on the left: -5 with 2 decimals gives "-", "0" and "05", so "-0,05".
    if (decimals > 0)
        text += QLatin1Char(',') + QStringLiteral("%1").arg(magnitude % quint64(scale), decimals, 10, QLatin1Char('0'));
    return text;
}

qint64 parseFixedPoint(const QString& text, int decimals)
{
    const QString normalized = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    // With zero decimals the bound {1,0} would be an invalid pattern, so one digit is let through
    // here and refused below.
    const QRegularExpression pattern(QStringLiteral("^([0-9]{1,6})(?:\\.([0-9]{1,%1}))?$").arg(qMax(decimals, 1)));
    const QRegularExpressionMatch match = pattern.match(normalized);
    if (!match.hasMatch() || (decimals == 0 && match.hasCaptured(2)))
        throw FormatError(QStringLiteral("Wpisz liczbę nieujemną, do %1 miejsc po przecinku.").arg(decimals));
    const qint64 whole = match.captured(1).toLongLong();
    // Padding on the right gives the digits their place value: "12,5" with 3 decimals becomes 12 *
    // 1000 + 500 = 12500.
    const QString fraction = match.captured(2).leftJustified(decimals, QLatin1Char('0'));
    return whole * powerOfTen(decimals) + (fraction.isEmpty() ? 0 : fraction.toLongLong());
}

} // namespace tinctoria
