/*
 * Applies single pricing choices and adjusts the fields that depend on them: a new billing mode
 * drops its price, a chosen paint sets the colour, and the wheel switch resets a whole group. Each
 * function changes the pricing passed to it in place and stores nothing else.
 */
#include "orders/NewOrderPricingChanges.h"

namespace tinctoria {

namespace {

void emptyPricesAndHours(NewOrderPricing& pricing)
{
    pricing.paintingPrice.clear();
    pricing.primerPrice.clear();
    pricing.clearcoatPrice.clear();
    pricing.sandblastingPrice.clear();
    pricing.surfacePreparationPrice.clear();
    pricing.sandblastingHours.clear();
    pricing.surfacePreparationHours.clear();
}

// The comparison must precede the assignment. A price typed per m² means nothing per piece, so it
// is dropped on a change, while choosing the current mode again keeps it.
void chooseMode(QString& current, QString& price, const QString& mode)
{
    if (mode != current)
        price.clear();
    current = mode;
}

} // namespace

void switchWheelRenovation(NewOrderPricing& pricing, WheelSwitchFields& fields, bool on)
{
    pricing.wheelRenovation = on;
    // Runs in both directions, because the amounts typed for one kind of order do not fit the
    // other.
    emptyPricesAndHours(pricing);
    if (!on) {
        pricing.topcoat = true;
        pricing.paintingMode = billing::perM2;
        pricing.stripping = false;
        pricing.cncTurning = false;
        return;
    }
    pricing.paintingMode = billing::perSet;
    // Only untouched fields are filled: a typed name stays, and the default "1" becomes "4" while
    // "2" is kept.
    if (fields.itemName.isEmpty())
        fields.itemName = QStringLiteral("Renowacja felg");
    if (fields.quantity == u"1")
        fields.quantity = QStringLiteral("4");
    pricing.stripping = true;
    pricing.sandblasting = true;
    pricing.primer = true;
    pricing.clearcoat = true;
    pricing.surfacePreparation = false;
    // The paints and the colour go together, so no colour is left over from a paint that is no
    // longer selected.
    pricing.primerPowderId.reset();
    pricing.topcoatPowderId.reset();
    pricing.clearcoatPowderId.reset();
    pricing.ralColor.clear();
    OrderFormPreferences::Changes shown;
    shown.quantity = shown.area = shown.pricing = shown.topcoat = shown.primer = shown.clearcoat = shown.sandblasting =
        shown.surfacePreparation = true;
    fields.sections = fields.sections.copyWith(shown);
}

void choosePaintingMode(NewOrderPricing& pricing, const QString& mode)
{
    chooseMode(pricing.paintingMode, pricing.paintingPrice, mode);
}

void choosePrimerMode(NewOrderPricing& pricing, const QString& mode)
{
    chooseMode(pricing.primerMode, pricing.primerPrice, mode);
}

void chooseClearcoatMode(NewOrderPricing& pricing, const QString& mode)
{
    chooseMode(pricing.clearcoatMode, pricing.clearcoatPrice, mode);
}

void chooseTopcoatPaint(NewOrderPricing& pricing, const std::optional<QString>& powderId, const QList<Powder>& powders)
{
    pricing.topcoatPowderId = powderId;
    if (!powderId) {
        // Without a paint, a wheel renovation loses its colour too, while a general order keeps
        // the colour text it had.
        if (pricing.wheelRenovation)
            pricing.ralColor.clear();
        return;
    }
    // An id not found in the list is still stored, but the colour stays as it was.
    for (const Powder& powder : powders) {
        if (powder.id == *powderId) {
            pricing.ralColor = powder.ralColor;
            return;
        }
    }
}

void setColourPainting(NewOrderPricing& pricing, bool on)
{
    pricing.topcoat = on;
    if (on)
        return;
    // Switching colour painting back on does not restore these; the paint has to be chosen again.
    pricing.topcoatPowderId.reset();
    pricing.ralColor.clear();
}

} // namespace tinctoria
