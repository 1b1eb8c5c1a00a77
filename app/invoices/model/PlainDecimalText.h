#pragma once

#include <QString>

namespace tinctoria {

// The shortest text that reads back as the same number, never in exponent form, with a decimal point and at least
// one digit after it: 2.5 gives "2.5", 4 gives "4.0", 0.0000001 gives "0.0000001".
QString plainDecimalText(double value);

} // namespace tinctoria
