#pragma once

#include <QString>

namespace tinctoria {

// At most three decimals, without trailing zeros or a bare separator, with a decimal comma: 12.5 → "12,5",
// 3.0 → "3", 0.12345 → "0,123".
QString formatTrimmedDecimal(double value);

} // namespace tinctoria
