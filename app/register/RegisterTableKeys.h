#pragma once

#include <optional>

namespace tinctoria {

// The keys the register's table moves its selection with.
enum class RegisterTableMove { down, up, home, end };

// The row a movement key selects in a list of `count` rows when row `current` is selected (-1: none is): Arrow
// down and Arrow up start at the first row without a selection and stop at the ends, Home and End go to the first
// and the last row. None for an empty list.
std::optional<int> registerTableTarget(RegisterTableMove move, int current, int count);

// Where the table scrolls so that the row at `position` is wholly in view, counting `rowHeight` pixels per row: the
// offset stays unless the row lies above it or below its end, and never goes past 0..maxOffset.
int registerRowScrollTarget(int position, int offset, int viewportHeight, int maxOffset, int rowHeight = 54);

} // namespace tinctoria
