#include "base/DivideRounded.h"

#include <limits>
#include <stdexcept>

namespace tinctoria {

namespace {

using Unsigned128 = unsigned __int128;

constexpr Unsigned128 magnitudeOf(__int128 value) { return value < 0 ? -Unsigned128(value) : Unsigned128(value); }

} // namespace

__int128 divideRoundedWide(__int128 a, __int128 d)
{
    if (d == 0)
        throw std::domain_error("divideRounded: division by zero");
    // Magnitudes are at most 2^127, so the sum below stays under 2^128 and the unsigned arithmetic cannot wrap.
    const Unsigned128 absD = magnitudeOf(d);
    const Unsigned128 magnitude = (magnitudeOf(a) + absD / 2) / absD;
    const bool negative = (a < 0) != (d < 0);
    const Unsigned128 limit = Unsigned128(1) << 127; // |minimum|; the maximum is one less
    if (magnitude > limit || (!negative && magnitude == limit))
        throw std::overflow_error("divideRounded: quotient out of range");
    return negative ? __int128(-magnitude) : __int128(magnitude);
}

qint64 divideRounded(qint64 a, qint64 d)
{
    const __int128 quotient = divideRoundedWide(a, d);
    if (quotient > std::numeric_limits<qint64>::max() || quotient < std::numeric_limits<qint64>::min())
        throw std::overflow_error("divideRounded: quotient out of range");
    return qint64(quotient);
}

} // namespace tinctoria
