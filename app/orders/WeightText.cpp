/*
 * Checks and converts an optional typed weight; weightTextKg runs weightTextMessage first, so its
 * own conversion needs no error check.
 */
#include "orders/WeightText.h"

#include "base/Errors.h"
#include "records/PowderValidation.h"

#include <QRegularExpression>

namespace tinctoria {

std::optional<QString> weightTextMessage(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral(R"(^\d+(?:[.,]\d{1,3})?$)"));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // 12,5 and 0.125 match; 1,2345, .5 and -1 do not.
    if (!shape.match(trimmed).hasMatch())
        return QStringLiteral("Podaj wagę w kg, maks. 3 miejsca po przecinku.");
    bool ok = false;
    const double kg = QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // The pattern limits the decimals but not the whole digits, so a number of the right shape can
    // still be too large.
    if (!ok || !isValidPowderKg(kg))
        return QStringLiteral("Podaj wagę od 0 do 999999,999 kg.");
    return std::nullopt;
}

std::optional<double> weightTextKg(const QString& text)
{
    if (const std::optional<QString> message = weightTextMessage(text))
        throw FormatError(*message);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

} // namespace tinctoria
