#pragma once

#include <QtGlobal>

namespace tinctoria {

// An amount in złoty as whole grosze: amount × 100 rounded to the nearest integer, halves away from zero.
qint64 moneyToMinorUnits(double amount);

} // namespace tinctoria
