#pragma once
// How money and dates are shown and stored. Amounts are formatted here rather than with QLocale, whose Polish
// grouping (a narrow no-break space every three digits) is not what the documents and screens show.

#include "base/BigInteger.h"
#include "base/Instant.h"
#include "base/Json.h"

#include <QDate>
#include <QString>

namespace tinctoria {

// Sums of minor units that may exceed the 64-bit range (registers and e-invoicing totals).
using BigMinorUnits = __int128;

// "1234567,89 zł": decimal comma, exactly two decimals, no grouping, then a space and "zł" for "PLN" or the
// currency code unchanged.
QString formatMoney(qint64 minorUnits, const QString& currency = QStringLiteral("PLN"));

// "1234567,89": the amount of formatMoney without the currency.
QString formatMinorUnits(qint64 minorUnits);

// "1234567.89": decimal dot, at least one digit before it, no grouping; "-" in front of a negative amount.
QString formatMinorUnitsBig(BigMinorUnits minorUnits);
QString formatMinorUnitsBig(const BigInteger& minorUnits);

// "dd.MM.yyyy" of an ISO date or date-time text, taken in the parsed value's own zone. The text must be a valid
// date; anything else throws FormatError.
QString formatDatePl(const QString& isoText);

// "yyyy-MM-dd" of the value's own calendar day.
QString formatDateIso(const Instant& value);
QString formatDateIso(const QDate& value);

// Same result as formatDateIso, assembled from the numbers (the year zero-filled to four digits).
QString isoDateString(const Instant& value);
QString isoDateString(const QDate& value);

// Local midnight of the value's local calendar day.
Instant dateOnly(const Instant& value);

// The currency code of a sales invoice, kept under "currency" in its extras map; "PLN" when there is none.
QString invoiceCurrency(const Json& extras);

} // namespace tinctoria
