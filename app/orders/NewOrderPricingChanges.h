#pragma once
// How the pricing of a new order follows the user's choices: the rim renovation switch, the billing mode choices
// and the colour painting and top-coat paint choices.

#include "orders/NewOrderPricing.h"
#include "records/Powder.h"

#include <QList>

namespace tinctoria {

// The fields outside the pricing that the rim renovation switch also sets.
struct WheelSwitchFields {
    OrderFormPreferences sections;
    QString itemName;
    QString quantity;

    bool operator==(const WheelSwitchFields&) const = default;
};

// On: priced per set, every price and hours emptied, "Renowacja felg" as the element name when there is none, 4
// pieces instead of exactly 1, stripping, sandblasting, primer and clear coat on, surface preparation off, no paint
// chosen and no colour, and the sections the renovation needs shown. Off: colour painting on again, priced per m²,
// prices and hours emptied, stripping and CNC turning off.
void switchWheelRenovation(NewOrderPricing& pricing, WheelSwitchFields& fields, bool on);

// A different mode empties the price typed for the old one.
void choosePaintingMode(NewOrderPricing& pricing, const QString& mode);
void choosePrimerMode(NewOrderPricing& pricing, const QString& mode);
void chooseClearcoatMode(NewOrderPricing& pricing, const QString& mode);

// The chosen paint's RAL colour becomes the order's colour; no paint on a wheel renovation empties the colour.
void chooseTopcoatPaint(NewOrderPricing& pricing, const std::optional<QString>& powderId, const QList<Powder>& powders);
// Colour painting off takes the paint and the colour away with it.
void setColourPainting(NewOrderPricing& pricing, bool on);

} // namespace tinctoria
