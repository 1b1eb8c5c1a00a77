#pragma once
// The paint checks that saving, creating and painting an order share with the stock rules.

#include "records/Powder.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

// An order's weight in kg: none, or a finite amount from 0 to 999 999.999 given in whole grams.
bool isValidPowderKg(std::optional<double> value);

// A clear-coat paint may be named only when the clear coat is ordered and the paints hold a card with that id
// that is a clear coat and not a primer. Throws StateError otherwise; no id always passes.
void validateClearcoatPowder(const QList<Powder>& powders, bool requiresClearcoat,
                             const std::optional<QString>& clearcoatPowderId);

} // namespace tinctoria
