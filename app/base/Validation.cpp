/*
 * Checks typed dates, tax numbers and decimals without changing the text. The decimal helpers
 * share parseDecimal and differ in what they make of a text that is not a number.
 */
#include "base/Validation.h"

#include "base/Formatting.h"

#include <QDate>
#include <QRegularExpression>

#include <array>
#include <cmath>

namespace tinctoria {

bool isValidIsoDate(const QString& text)
{
    // ASCII digits only: \d would also take digits of other scripts.
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (!shape.match(text).hasMatch())
        return false;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return false;
    // Guards against any parser that rolls 30 February over into March.
    return isoDateString(date) == text && date.year() > 1899;
}

bool isValidNip(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        // Compares with ASCII digits, so the subtraction of '0' below gives 0 to 9.
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    if (digits.size() != 10)
        return false;
    static constexpr std::array<int, 9> weights{6, 5, 7, 2, 3, 4, 5, 6, 7};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += weights[i] * (digits[i].unicode() - u'0');
    // For 1234563218 the weighted sum is 118 and 118 % 11 = 8, the last digit. A remainder of 10
    // fits no single digit, so such a number is never valid.
    const int check = sum % 11;
    return check != 10 && check == digits[9].unicode() - u'0';
}

double decimalOrZero(const QString& text) { return parseDecimal(text).value_or(0.0); }

std::optional<double> parseDecimal(const QString& text)
{
    QString normalized = text.trimmed();
    // A text with both separators fails: "1,234.5" becomes "1.234.5", which is not a number.
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool isValidNonNegativeDecimal(const QString& text)
{
    if (text.trimmed().isEmpty())
        return true;
    const auto value = parseDecimal(text);
    return value && std::isfinite(*value) && *value >= 0;
}

} // namespace tinctoria
