/*
 * Converts between typed field texts and numbers, with 0 standing for whatever cannot be read.
 */
#include "orders/IntakeNumbers.h"

#include "base/Validation.h"
#include "records/ServerLimits.h"

#include <QRegularExpression>

#include <cmath>

namespace tinctoria {

qint64 wholeNumberOrZero(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral(R"(^[+-]?\d+$)"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return 0;
    bool ok = false;
    // The pattern does not limit length, so a number too big for 64 bits fails here and also gives
    // 0.
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? value : 0;
}

// Unreadable text arrives as 0, which lies below the allowed range.
bool isPieceCountText(const QString& text) { return limits::isPieceCount(wholeNumberOrZero(text)); }

double amountOrZero(const QString& text)
{
    const std::optional<double> value = parseDecimal(text);
    return value && std::isfinite(*value) ? *value : 0.0;
}

QString amountFieldText(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString plainAmountText(double value) { return QString::number(value, 'g', 15); }

} // namespace tinctoria
