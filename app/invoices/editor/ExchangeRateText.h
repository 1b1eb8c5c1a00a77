#pragma once

#include <QString>

namespace tinctoria {

// A rate typed or answered as text ("4,2512" or "4.2512") in millionths of PLN: one to five digits, optionally a
// point or comma and one to six more. Throws StateError "Sprawdź kurs waluty." for any other text and "Kurs waluty
// musi być dodatni." for a rate of 0.
qint64 parseRateMicros(const QString& text);

} // namespace tinctoria
