#include "invoices/editor/ExchangeRateText.h"

#include "base/Errors.h"

#include <QRegularExpression>

namespace tinctoria {

qint64 parseRateMicros(const QString& text)
{
    // ASCII digits only, and nothing after them (not even a line break, which "$" would let through).
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,5})(?:\\.([0-9]{1,6}))?")));
    QString normalized = text;
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    const QRegularExpressionMatch match = pattern.match(normalized);
    if (!match.hasMatch())
        throw StateError(QStringLiteral("Sprawdź kurs waluty."));
    const qint64 whole = match.captured(1).toLongLong();
    const qint64 fraction = match.captured(2).leftJustified(6, QLatin1Char('0')).toLongLong();
    const qint64 micros = whole * 1000000 + fraction;
    if (micros == 0)
        throw StateError(QStringLiteral("Kurs waluty musi być dodatni."));
    return micros;
}

} // namespace tinctoria
