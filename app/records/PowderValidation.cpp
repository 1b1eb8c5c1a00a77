#include "records/PowderValidation.h"

#include "base/Errors.h"

#include <algorithm>
#include <cmath>

namespace tinctoria {

namespace {

constexpr double maximumKg = 999999.999;
// How far the thousandfold may stray from whole grams before the amount counts as having a fourth decimal; it
// absorbs the binary error of amounts like 0.1 kg.
constexpr double gramTolerance = 0.000001;

} // namespace

bool isValidPowderKg(std::optional<double> value)
{
    if (!value)
        return true;
    const double kg = *value;
    if (!std::isfinite(kg) || kg < 0.0 || kg > maximumKg)
        return false;
    const double grams = kg * 1000.0;
    return std::abs(grams - std::round(grams)) < gramTolerance;
}

void validateClearcoatPowder(const QList<Powder>& powders, bool requiresClearcoat,
                             const std::optional<QString>& clearcoatPowderId)
{
    if (!clearcoatPowderId)
        return;
    const bool known =
        requiresClearcoat && std::any_of(powders.cbegin(), powders.cend(), [&](const Powder& powder) {
            return powder.id == *clearcoatPowderId && !powder.isPrimer && powder.category == PaintCategory::clearcoat;
        });
    if (!known)
        throw StateError(QStringLiteral("Wybierz lakier z kategorii Klar w magazynie."));
}

} // namespace tinctoria
