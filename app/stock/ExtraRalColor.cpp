/*
 * Supports the choice of a RAL colour: the finishes on offer, a search through the palette keys
 * and the final check of the typed values. The check works on raw text and hands back a colour, an
 * error or neither.
 */
#include "stock/ExtraRalColor.h"

#include "base/Validation.h"
#include "stock/RalPalette.h"

#include <cmath>

namespace tinctoria {

const QStringList& extraRalColorFinishes()
{
    static const QStringList finishes{QStringLiteral("Mat"), QStringLiteral("Satyna"), QStringLiteral("Połysk"),
                                      QStringLiteral("Drobna struktura"), QStringLiteral("Gruba struktura")};
    return finishes;
}

QStringList ralKeysContaining(const QString& text)
{
    const QString wanted = text.trimmed().toUpper();
    QStringList keys;
    for (const RalColour& colour : ralPalette()) {
        if (colour.key.contains(wanted))
            keys.append(colour.key);
    }
    return keys;
}

ExtraRalColorCheck checkExtraRalColor(const QString& colourText, const QString& quantityText, const QString& finish)
{
    const QString code = normalizeRalCode(colourText);
    // An infinite amount reads as a number but cannot be ordered.
    const double quantity = decimalOrZero(quantityText);
    const bool inPalette = ralColorOf(code).has_value();
    ExtraRalColorCheck check;
    // Only the palette test leads to an error: a valid code with quantity "0" leaves both fields
    // empty. The finish is passed on as given, so the caller must supply one from
    // extraRalColorFinishes().
    if (inPalette && std::isfinite(quantity) && quantity > 0.0)
        check.color = ExtraRalColor{code, quantity, finish};
    else if (!inPalette)
        check.error = QStringLiteral("Wybierz prawidłowy kolor RAL");
    return check;
}

} // namespace tinctoria
