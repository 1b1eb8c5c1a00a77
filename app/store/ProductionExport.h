#pragma once
// The cells of the production batch summary (CSV).

#include "base/Json.h"

#include <QString>

namespace tinctoria {

// A value's text in double quotes with inner quotes doubled; none (null) is the empty text. A text a spreadsheet
// would take for a formula (starting "=", "+", "-", "@", a tab or a carriage return) gets an apostrophe in front.
QString productionCsvCell(const Json& value);

// A number column: the stored number, 0 when absent, in its shortest form with a point and a digit after it
// (1 → "1.0", 12.5 → "12.5").
QString productionCsvNumber(double value);

} // namespace tinctoria
