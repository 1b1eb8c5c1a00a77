#pragma once
// The checked integer steps of sales-document money. Products are formed in 128 bits, so no intermediate value can
// wrap round; a result that does not fit 64 bits is refused with the line-amount message instead.

#include "base/DivideRounded.h"
#include "base/Errors.h"
#include "invoices/model/InvoiceTexts.h"

#include <QtGlobal>

#include <limits>

namespace tinctoria::invoiceMoney {

[[noreturn]] void failOutOfRange();

inline qint64 narrowed(__int128 value)
{
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        failOutOfRange();
    return qint64(value);
}

// The 128-bit form of mulDivRounded, for products beyond the 64-bit fast path; kept out of line so that the fast
// path stays small enough to be inlined.
[[gnu::noinline]] qint64 mulDivRoundedWide(qint64 a, qint64 b, qint64 d);

// a × b / d, rounded half away from zero, for a positive divisor. Kept inline with the common case first: the
// totals of a register run this a few times per line, and a 128-bit division is many times dearer than a 64-bit
// one (which the compiler turns into a multiplication when d is a constant).
[[gnu::always_inline]] inline qint64 mulDivRounded(qint64 a, qint64 b, qint64 d)
{
    qint64 product = 0;
    if (!__builtin_mul_overflow(a, b, &product) && product > std::numeric_limits<qint64>::min() / 2
        && product < std::numeric_limits<qint64>::max() / 2) [[likely]] {
        const qint64 magnitude = (product < 0 ? -product : product);
        const qint64 quotient = (magnitude + d / 2) / d;
        return product < 0 ? -quotient : quotient;
    }
    return mulDivRoundedWide(a, b, d);
}

inline qint64 checkedAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        failOutOfRange();
    return sum;
}

inline qint64 checkedSubtract(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        failOutOfRange();
    return difference;
}

} // namespace tinctoria::invoiceMoney
