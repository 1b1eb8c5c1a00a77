/*
 * Does the arithmetic behind keyboard movement in the register's table: one function turns a key
 * into a row, the other turns a row into a scroll offset.
 */
#include "register/RegisterTableKeys.h"

#include <algorithm>

namespace tinctoria {

std::optional<int> registerTableTarget(RegisterTableMove move, int current, int count)
{
    // Has to come first: with no rows, std::clamp below would get an upper bound of -1, under its
    // lower bound.
    if (count <= 0)
        return std::nullopt;
    switch (move) {
    case RegisterTableMove::down:
        return current < 0 ? 0 : std::clamp(current + 1, 0, count - 1);
    case RegisterTableMove::up:
        return current < 0 ? 0 : std::clamp(current - 1, 0, count - 1);
    case RegisterTableMove::home:
        return 0;
    case RegisterTableMove::end:
        return count - 1;
    }
    return std::nullopt;
}

int registerRowScrollTarget(int position, int offset, int viewportHeight, int maxOffset, int rowHeight)
{
    const int top = position * rowHeight;
    int target = top < offset ? top : offset;
    // Row 10 at 54 pixels ends at 594, so a 400-pixel viewport at offset 0 moves to 194.
    if (top + rowHeight > target + viewportHeight)
        target = top + rowHeight - viewportHeight;
    return std::clamp(target, 0, std::max(0, maxOffset));
}

} // namespace tinctoria
