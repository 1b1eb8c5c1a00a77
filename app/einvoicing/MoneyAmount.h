#pragma once
// Money amounts as users type them and as e-invoice XML writes them: "1 234,50", "-0,5", "1234.5".

#include "base/BigInteger.h"

#include <QString>

namespace tinctoria {

// The amount in minor units (hundredths). Blanks or no-break spaces may group the digits in threes; "," or "." marks
// at most two decimals; at most 14 digits before it. Throws StateError "Nieprawidłowe grupowanie cyfr kwoty." for
// a badly grouped text and "Podaj kwotę do 14 cyfr i maksymalnie dwóch miejsc po przecinku." for anything else.
BigInteger parseMoneyAmount(const QString& text);

// The amount in the form every stored amount takes: an optional "-", the units without grouping, "." and two
// digits ("1234.50", "0.00"). Throws as parseMoneyAmount.
QString normalizedMoneyAmount(const QString& text);

} // namespace tinctoria
