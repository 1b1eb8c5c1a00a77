/*
 * Turns amounts and dates into text. Both integer widths and BigInteger are first reduced to plain
 * digits and a sign, and one helper then places the decimal point, so they share the same padding.
 * Dates are taken from an Instant in its own zone, except in dateOnly, which converts to local
 * time first.
 */
#include "base/Formatting.h"

namespace tinctoria {

namespace {

// The digits of a magnitude, left-padded with "0" to at least three, with `point` before the last two.
QString minorUnitsText(QString digits, bool negative, QChar point)
{
    // Three digits leave one before the point: 5 becomes "005" and then "0,05".
    while (digits.size() < 3)
        digits.prepend(QLatin1Char('0'));
    QString out = digits.left(digits.size() - 2) + point + digits.right(2);
    if (negative)
        out.prepend(QLatin1Char('-'));
    return out;
}

// Works on the unsigned magnitude so the most negative value does not overflow.
QString minorUnitsText(BigMinorUnits minorUnits, QChar point)
{
    // The conversion to unsigned comes before the negation, so -2^127 gives 2^127, which the
    // signed type cannot hold.
    unsigned __int128 magnitude =
        minorUnits < 0 ? -static_cast<unsigned __int128>(minorUnits) : static_cast<unsigned __int128>(minorUnits);
    QString digits;
    // The body runs at least once, so zero yields "0" and ends as "0,00".
    do {
        digits.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return minorUnitsText(std::move(digits), minorUnits < 0, point);
}

QString zeroFilled(int value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

} // namespace

QString formatMoney(qint64 minorUnits, const QString& currency)
{
    const QString unit = currency == u"PLN" ? QStringLiteral("zł") : currency;
    return minorUnitsText(minorUnits, QLatin1Char(',')) + QLatin1Char(' ') + unit;
}

QString formatMinorUnits(qint64 minorUnits) { return minorUnitsText(minorUnits, QLatin1Char(',')); }

QString formatMinorUnitsBig(BigMinorUnits minorUnits) { return minorUnitsText(minorUnits, QLatin1Char('.')); }

QString formatMinorUnitsBig(const BigInteger& minorUnits)
{
    // The digits come without a sign, so it is passed separately; otherwise a "-" would be counted
    // as a digit in the padding.
    return minorUnitsText(minorUnits.magnitudeDigits(), minorUnits.isNegative(), QLatin1Char('.'));
}

QString formatDatePl(const QString& isoText)
{
    const auto parsed = Instant::parseIso(isoText);
    if (!parsed)
        throw FormatError(QStringLiteral("Nieprawidłowa data: ") + isoText);
    const QDate date = parsed->toDateTime().date();
    return zeroFilled(date.day(), 2) + QLatin1Char('.') + zeroFilled(date.month(), 2) + QLatin1Char('.')
           + zeroFilled(date.year(), 4);
}

QString formatDateIso(const QDate& value) { return value.toString(QStringLiteral("yyyy-MM-dd")); }

QString formatDateIso(const Instant& value) { return formatDateIso(value.toDateTime().date()); }

QString isoDateString(const QDate& value)
{
    return zeroFilled(value.year(), 4) + QLatin1Char('-') + zeroFilled(value.month(), 2) + QLatin1Char('-')
           + zeroFilled(value.day(), 2);
}

QString isoDateString(const Instant& value) { return isoDateString(value.toDateTime().date()); }

Instant dateOnly(const Instant& value)
{
    const QDate day = value.toLocal().toDateTime().date();
    // The fields come from an existing calendar day and the time defaults to midnight, so the
    // optional holds a value.
    return *Instant::fromLocalFields(day.year(), day.month(), day.day());
}

QString invoiceCurrency(const Json& extras)
{
    if (extras.is_object()) {
        const auto it = extras.find("currency");
        // A value that is not a string counts as missing; an empty string is returned as it is.
        if (it != extras.end() && it->is_string())
            return json::qstr(it->get<std::string>());
    }
    return QStringLiteral("PLN");
}

} // namespace tinctoria
