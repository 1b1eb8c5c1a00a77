#include "invoices/model/InvoiceLineText.h"

#include "base/Validation.h"

#include <charconv>
#include <cmath>

namespace tinctoria {

QString invoiceDecimalText(double value)
{
    // to_chars without a precision writes the shortest text that reads back exactly; "fixed" keeps it out of
    // exponent form, as the editor's fields are typed by hand.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(QLatin1Char('.')) && std::isfinite(value))
        text += QStringLiteral(".0");
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

qint64 invoiceScaledValue(const QString& text, double factor)
{
    const std::optional<double> value = parseDecimal(text);
    return value ? invoiceScaledNumber(*value, factor) : 0;
}

qint64 invoiceScaledNumber(double value, double factor)
{
    const double scaled = value * factor;
    // 2^63 is exact as a double; beyond it the conversion would be undefined.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(scaled) || !(std::fabs(scaled) < limit))
        return 0;
    return std::llround(scaled);
}

InvoiceLineTexts invoiceLineTexts(const InvoiceLine& line)
{
    return {line.name, invoiceDecimalText(double(line.quantity) / 1000.0),
            invoiceDecimalText(double(line.price) / 100.0), invoiceDecimalText(double(line.discountBps) / 100.0),
            line.unit};
}

InvoiceLine invoiceLineFromTexts(const InvoiceLineTexts& texts, const QString& vat, const QString& priceMode)
{
    InvoiceLine line;
    line.name = texts.name;
    line.quantity = invoiceScaledValue(texts.quantity, 1000.0);
    line.unit = texts.unit;
    line.price = invoiceScaledValue(texts.price, 100.0);
    line.vat = vat;
    line.discountBps = invoiceScaledValue(texts.discount, 100.0);
    line.priceMode = priceMode;
    return line;
}

} // namespace tinctoria
