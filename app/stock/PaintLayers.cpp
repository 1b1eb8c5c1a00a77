/*
 * Holds the fixed orders and labels of categories and layers, the rule that matches stock cards to
 * layers, and the text forms of stock amounts. `paintsForLayer` applies `powderFitsLayer` to each
 * card, so a changed rule reaches both.
 */
#include "stock/PaintLayers.h"

namespace tinctoria {

QList<PaintCategory> paintCategories()
{
    return {PaintCategory::powder, PaintCategory::liquid, PaintCategory::wheels, PaintCategory::clearcoat};
}

QString paintCategoryLabel(PaintCategory category)
{
    switch (category) {
    case PaintCategory::powder:
        return QStringLiteral("Farby proszkowe");
    case PaintCategory::liquid:
        return QStringLiteral("Farby ciekłe");
    case PaintCategory::wheels:
        return QStringLiteral("Farby do felg");
    case PaintCategory::clearcoat:
        return QStringLiteral("Klar");
    }
    // Reached only by a value outside the enum; a new category needs its own case or its label is
    // empty.
    return {};
}

const QList<PaintLayer>& paintLayers()
{
    // One list for the life of the program: the demand walks it for every order.
    static const QList<PaintLayer> layers{PaintLayer::primer, PaintLayer::topcoat, PaintLayer::clearcoat};
    return layers;
}

QString paintLayerLabel(PaintLayer layer)
{
    switch (layer) {
    case PaintLayer::primer:
        return QStringLiteral("Podkład");
    case PaintLayer::topcoat:
        return QStringLiteral("Kolor");
    case PaintLayer::clearcoat:
        return QStringLiteral("Klar");
    }
    return {};
}

// The primer flag and the clear-coat category together decide, so a card fits at most one layer. A
// card with both fits none.
bool powderFitsLayer(PaintLayer layer, const Powder& powder)
{
    const bool clearcoat = powder.category == PaintCategory::clearcoat;
    switch (layer) {
    case PaintLayer::primer:
        return powder.isPrimer && !clearcoat;
    case PaintLayer::topcoat:
        return !powder.isPrimer && !clearcoat;
    case PaintLayer::clearcoat:
        return !powder.isPrimer && clearcoat;
    }
    return false;
}

QList<Powder> paintsForLayer(PaintLayer layer, const QList<Powder>& powders)
{
    QList<Powder> suitable;
    for (const Powder& powder : powders) {
        if (powderFitsLayer(layer, powder))
            suitable.append(powder);
    }
    return suitable;
}

QString stockPaintChoiceText(const Powder& powder)
{
    return powder.ralColor + QStringLiteral(" • ") + powder.name + QStringLiteral(" (")
           + QString::number(powder.quantityKg, 'f', 2) + QStringLiteral(" kg)");
}

QString formatGramsAsKg(qint64 grams)
{
    // The sign is taken off first and put back as text, because whole kilograms alone would lose
    // it: -50 g divides to 0 kg, yet must read "-0,050". The remainder is padded to three digits,
    // so 1005 g gives "1,005" and not "1,5".
    const qint64 magnitude = grams < 0 ? -grams : grams;
    return (grams < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 1000) + QLatin1Char(',')
           + QStringLiteral("%1").arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace tinctoria
