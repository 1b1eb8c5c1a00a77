#include "orders/OrderWeight.h"

#include "base/Errors.h"
#include "records/PowderValidation.h"

#include <QRegularExpression>

namespace tinctoria {

std::optional<QString> validateWeightKg(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Only plain digits: a sign or an exponent ("1e3") would read as a number but is not what the field offers.
    static const QRegularExpression shape(QStringLiteral(R"(^\d+(?:[.,]\d{1,3})?$)"));
    if (!shape.match(trimmed).hasMatch())
        return QStringLiteral("Podaj wagę w kg, maks. 3 miejsca po przecinku.");
    bool ok = false;
    const double value = QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !isValidPowderKg(value))
        return QStringLiteral("Podaj wagę od 0 do 999999,999 kg.");
    return std::nullopt;
}

std::optional<double> parseWeightKg(const QString& text)
{
    if (const std::optional<QString> problem = validateWeightKg(text))
        throw FormatError(*problem);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

} // namespace tinctoria
