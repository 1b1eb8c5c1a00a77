#pragma once
// Paint categories and coating layers as the stock shows them, and which stock paint suits which layer.

#include "records/NamedEnums.h"
#include "records/Powder.h"

#include <QList>
#include <QString>

namespace tinctoria {

// The four categories in the order the stock lists them.
QList<PaintCategory> paintCategories();
// "Farby proszkowe", "Farby ciekłe", "Farby do felg", "Klar".
QString paintCategoryLabel(PaintCategory category);

// The three layers in coating order: primer, top coat, clear coat.
const QList<PaintLayer>& paintLayers();
// "Podkład", "Kolor", "Klar".
QString paintLayerLabel(PaintLayer layer);

// A primer card (never a clear coat) for the primer, a clear coat that is not a primer for the clear coat, and any
// other card for the top coat.
bool powderFitsLayer(PaintLayer layer, const Powder& powder);
// The cards that suit the layer, in stock order.
QList<Powder> paintsForLayer(PaintLayer layer, const QList<Powder>& powders);

// A card as a stock choice: "<RAL colour> • <name> (<kg with two decimals> kg)".
QString stockPaintChoiceText(const Powder& powder);

// Whole grams as kilograms with three decimals and a decimal comma: 1250 -> "1,250".
QString formatGramsAsKg(qint64 grams);

} // namespace tinctoria
