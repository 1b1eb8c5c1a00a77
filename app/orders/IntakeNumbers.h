#pragma once
// How the intake fields read what was typed: pieces as whole numbers, amounts with a comma or a point.

#include <QString>

namespace tinctoria {

// The whole number in the trimmed text, 0 when the text is not one (a sign is read, a fraction or exponent is not).
qint64 wholeNumberOrZero(const QString& text);

// The text is a whole number of pieces the server keeps: from 1 to limits::maxPieces.
bool isPieceCountText(const QString& text);

// The amount in the text with a comma read as a point; 0 when the text is empty or not a finite number.
double amountOrZero(const QString& text);

// An amount with the given number of decimals and a decimal point, as the fields show it ("120.00", "2.500").
QString amountFieldText(double value, int decimals);

// An amount without trailing zeros and with a decimal point ("12.5", "3"), as a field shows a stored value.
QString plainAmountText(double value);

} // namespace tinctoria
