#pragma once
// Whole numbers of thousandths (grams) and hundredths (grosze) as the stocktake shows and reads them: a decimal
// comma, no thousands separator.

#include <QString>
#include <QtGlobal>

namespace tinctoria {

// "-" for a negative value, the whole part, "," and the fraction padded to `decimals` digits: 750, 3 → "0,750".
QString formatFixedPoint(qint64 value, int decimals);

// One to six digits, optionally "," or "." and one to `decimals` digits, blanks around allowed: " 0,5 ", 3 → 500.
// Anything else, an empty text and any sign included, throws FormatError with the Polish text to show.
qint64 parseFixedPoint(const QString& text, int decimals);

} // namespace tinctoria
