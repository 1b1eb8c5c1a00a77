#pragma once

#include <QtGlobal>

namespace tinctoria {

// a / d rounded to the nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3). A divisor of 0 throws
// std::domain_error; a quotient outside the 64-bit range (the minimum divided by -1) throws std::overflow_error
// instead of wrapping round. The sum before the division is taken in 128 bits so it cannot overflow.
qint64 divideRounded(qint64 a, qint64 d);

// The same division over 128 bits, for products of two 64-bit values (at most 2^126 in size). Throws as above when
// the divisor is 0 or the quotient leaves the 128-bit range.
__int128 divideRoundedWide(__int128 a, __int128 d);

} // namespace tinctoria
