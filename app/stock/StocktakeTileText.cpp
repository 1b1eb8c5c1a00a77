/*
 * Composes the texts of one stocktake line's tile from the line's own getters, in a fixed order of
 * rows.
 */
#include "stock/StocktakeTileText.h"

#include "stock/FixedPoint.h"
#include "stock/StocktakeLine.h"

namespace tinctoria {

StocktakeTileText stocktakeTileText(const StocktakeLine& line, bool draft)
{
    StocktakeTileText text;
    text.title = line.name() + QStringLiteral(" · ") + line.ral();
    text.lines << line.category() + QStringLiteral(" · ") + line.supplier();
    const std::optional<qint64> counted = line.countedGrams();
    // Three decimal places turn grams into kilograms: 1250 g reads as one and a quarter.
    text.lines << QStringLiteral("Program: ") + formatFixedPoint(line.bookGrams(), 3) + QStringLiteral(" kg · Spis: ")
                      + (counted ? formatFixedPoint(*counted, 3) + QStringLiteral(" kg")
                                 : QStringLiteral("do wpisania"));
    // A foreign line is worth nothing, so its owner takes the place of price and value.
    if (line.isForeign())
        text.lines << QStringLiteral("Własność obca: ") + line.owner();
    else
        text.lines << formatFixedPoint(line.priceCents(), 2) + QStringLiteral(" zł/kg · ")
                          + formatFixedPoint(line.valueCents(), 2) + QStringLiteral(" zł");
    // The issues are worked out only for a draft.
    if (draft && !line.issues().isEmpty())
        text.lines << QStringLiteral("Wymaga uzupełnienia");
    return text;
}

} // namespace tinctoria
