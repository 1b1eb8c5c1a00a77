#include "einvoicing/MoneyAmount.h"

#include "base/Errors.h"
#include "base/Formatting.h"
#include "einvoicing/EinvoicingTexts.h"

#include <QRegularExpression>

namespace tinctoria {

namespace {

constexpr QChar noBreakSpace(0x00A0);

} // namespace

BigInteger parseMoneyAmount(const QString& text)
{
    static const QRegularExpression grouped(
        QStringLiteral("^-?\\d{1,3}(?:[ \\x{00a0}]\\d{3})+(?:[.,]\\d{1,2})?$"));
    static const QRegularExpression plain(QStringLiteral("^-?\\d{1,14}(?:\\.\\d{1,2})?$"));
    QString value = text.trimmed();
    if (value.contains(u' ') || value.contains(noBreakSpace)) {
        if (!grouped.match(value).hasMatch())
            throw StateError(einvoicingText::badGrouping());
        value.remove(u' ');
        value.remove(noBreakSpace);
    }
    value.replace(u',', u'.');
    if (!plain.match(value).hasMatch())
        throw StateError(einvoicingText::badAmount());
    const bool negative = value.startsWith(u'-');
    const QStringView digits = QStringView(value).mid(negative ? 1 : 0);
    const qsizetype point = digits.indexOf(u'.');
    const QStringView units = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1).toString();
    while (fraction.size() < 2)
        fraction.append(u'0');
    const BigInteger magnitude = *BigInteger::fromDecimal(QString(units.toString() + fraction));
    return negative ? -magnitude : magnitude;
}

QString normalizedMoneyAmount(const QString& text) { return formatMinorUnitsBig(parseMoneyAmount(text)); }

} // namespace tinctoria
