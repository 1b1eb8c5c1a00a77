#include "base/DivideRounded.h"

#include <stdexcept>

namespace tinctoria {

qint64 divideRounded(qint64 a, qint64 d)
{
    if (d == 0)
        throw std::domain_error("divideRounded: division by zero");
    const __int128 absA = a < 0 ? -__int128(a) : __int128(a);
    const __int128 absD = d < 0 ? -__int128(d) : __int128(d);
    const __int128 magnitude = (absA + absD / 2) / absD;
    const bool negative = (a < 0) != (d < 0);
    return qint64(negative ? -magnitude : magnitude);
}

} // namespace tinctoria
