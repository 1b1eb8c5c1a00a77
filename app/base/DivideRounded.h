#pragma once

#include <QtGlobal>

namespace tinctoria {

// a / d rounded to the nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3). A divisor of 0 throws
// std::domain_error. The sum before the division is taken in 128 bits so it cannot overflow.
qint64 divideRounded(qint64 a, qint64 d);

} // namespace tinctoria
