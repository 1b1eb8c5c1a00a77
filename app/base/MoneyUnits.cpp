/*
 * Converts amounts to whole minor units by rounding, not truncating: 0.29 * 100.0 falls just below
 * 29 and still gives 29.
 */
#include "base/MoneyUnits.h"

#include <cmath>

namespace tinctoria {

qint64 moneyToMinorUnits(double amount) { return std::llround(amount * 100.0); }

} // namespace tinctoria
