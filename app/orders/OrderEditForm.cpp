/*
 * Turns an order into editable dialog texts and back into the values of a save. orderEditFormFor
 * fills the form once, the setters keep modes, prices and paints consistent while it is open, and
 * submitOrderEdit checks the texts and builds the edits. Each billed service has one price field
 * for two stored prices, so loading and saving must read the billing mode the same way. The
 * visibility rules combine the workshop's layout with what the order already holds.
 */
#include "orders/OrderEditForm.h"

#include "orders/OrderWeight.h"
#include "stock/PaintLayers.h"

#include "base/Validation.h"
#include "records/Order.h"
#include "records/Powder.h"
#include "records/PowderValidation.h"
#include "store/WorkshopData.h"

#include <QRegularExpression>

#include <algorithm>

namespace tinctoria {

namespace {

QString amountText(double value) { return value == 0.0 ? QString() : QString::number(value, 'f', 2); }

// At most three decimals, no trailing zeros, a decimal comma.
QString trimmedDecimalText(double value)
{
    QString text = QString::number(value, 'f', 3);
    // The decimal point stops the trimming, so zeros of the whole part survive: 12.5 goes
    // "12.500", "12.5", "12,5", while 10 goes "10.000", "10.", "10".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// A typed amount as a number; unreadable counts 0.

std::optional<Powder> powderWithId(const QList<Powder>& powders, const std::optional<QString>& id)
{
    // Gives a copy of the first paint with this id, and none both for an absent id and for one
    // that is not in the list.
    if (!id)
        return std::nullopt;
    for (const Powder& powder : powders) {
        if (powder.id == *id)
            return powder;
    }
    return std::nullopt;
}

// Lists the flags by hand: a flag added to the preferences must be added here too, or the
// full-form button stays hidden when only that section is off.
bool allFlagsOn(const OrderFormPreferences& layout)
{
    return layout.weight && layout.sandblasting && layout.surfacePreparation && layout.clearcoat && layout.quantity
           && layout.area && layout.pricing && layout.topcoat && layout.primer && layout.deadline && layout.notes
           && layout.qrLabel;
}

// The split of one rate field into its two stored prices; at most one of pricePerM2 and hourlyRate
// is not zero.
struct ServiceValues {
    double pricePerM2 = 0.0;
    double hourlyRate = 0.0;
    double hours = 0.0;
};

// Any mode other than "hour" counts as billing per m². With the service on, mode "hour", rate "80"
// and hours "2" give hourlyRate 80, hours 2 and pricePerM2 0; in mode "m2" the same texts give
// pricePerM2 80 and the hours are dropped. A service that is off gives zeros whatever its fields
// still hold.
ServiceValues serviceValues(bool on, const QString& mode, const QString& rateText, const QString& hoursText)
{
    ServiceValues values;
    const double rate = on ? decimalOrZero(rateText) : 0.0;
    const bool hourly = mode == QLatin1String("hour");
    values.pricePerM2 = hourly ? 0.0 : rate;
    values.hourlyRate = hourly ? rate : 0.0;
    values.hours = on && hourly ? decimalOrZero(hoursText) : 0.0;
    return values;
}

} // namespace

bool OrderEditForm::showsFullFormButton() const { return !allFlagsOn(layout); }

// A section hidden in the layout still appears when the order has a value for it, so that existing
// data stays visible and editable. The other visibility rules below follow the same pattern.
bool OrderEditForm::showsDeadline(const Order& order) const { return layout.deadline || order.dueAt.has_value(); }

bool OrderEditForm::showsWeight(const Order& order) const { return layout.weight || order.weightKg.has_value(); }

bool OrderEditForm::showsSurfacePreparation(const Order& order) const
{
    // Never shown for a wheel order, even when the order has the flag set; there the stripping
    // switch takes over that flag when the form is filled.
    return !wheelOrder && (layout.surfacePreparation || order.requiresSurfacePreparation);
}

bool OrderEditForm::showsSandblasting(const Order& order) const
{
    // A wheel order shows this row whatever the layout says, as it does for primer, top coat and
    // clear coat.
    return wheelOrder || layout.sandblasting || order.requiresSandblasting;
}

bool OrderEditForm::showsPrimer(const Order& order) const
{
    return wheelOrder || layout.primer || order.requiresPrimer;
}

bool OrderEditForm::showsTopcoat(const Order& order) const
{
    // What brings back a hidden top coat row is a reserved paint, not the requiresTopcoat flag.
    return wheelOrder || layout.topcoat || order.reservedPowderId.has_value();
}

bool OrderEditForm::showsClearcoat(const Order& order) const
{
    return wheelOrder || layout.clearcoat || order.requiresClearcoat;
}

bool OrderEditForm::showsNotes(const Order& order) const { return layout.notes || !order.notes.isEmpty(); }

void OrderEditForm::setPaintingMode(const QString& mode)
{
    // The comparison must come before the assignment. Only a real change empties the price, so 45
    // per m² cannot turn into 45 per piece, while choosing the current mode again keeps what was
    // typed.
    if (mode != paintingMode)
        paintingPriceText.clear();
    paintingMode = mode;
}

void OrderEditForm::setPrimerMode(const QString& mode)
{
    if (mode != primerMode)
        primerPriceText.clear();
    primerMode = mode;
}

void OrderEditForm::setClearcoatMode(const QString& mode)
{
    if (mode != clearcoatMode)
        clearcoatPriceText.clear();
    clearcoatMode = mode;
}

void OrderEditForm::setColourPainting(bool on)
{
    colourPainting = on;
    // Switching back on does not restore the paint; it has to be picked again.
    if (!on)
        topcoatPowderId.reset();
}

// Replaces only this form's copy of the layout; the workshop's stored preferences are not touched.
void OrderEditForm::showFullForm() { layout = OrderFormPreferences{}; }

OrderEditForm orderEditFormFor(const Order& order, const WorkshopData& data)
{
    OrderEditForm form;
    form.layout = data.orderFormPreferences;
    // Any single non-zero price, rate, hour count or gross revenue is enough to keep the prices
    // visible when the layout hides them.
    form.hasPrices =
        order.paintingPricePerM2 != 0.0 || order.paintingPricePerItem != 0.0 || order.primerPricePerM2 != 0.0
        || order.primerPricePerItem != 0.0 || order.clearcoatPricePerM2 != 0.0 || order.clearcoatPricePerItem != 0.0
        || order.sandblastingPricePerM2 != 0.0 || order.sandblastingHourlyRate != 0.0
        || order.surfacePreparationPricePerM2 != 0.0 || order.surfacePreparationHourlyRate != 0.0
        || order.sandblastingHours != 0.0 || order.surfacePreparationHours != 0.0 || order.revenueGross != 0.0;
    form.wheelOrder = order.isWheelRenovation;
    form.walkIn = order.isWalkIn();
    form.internal = order.isInternal;
    // On a wheel order a surface preparation flag is read as stripping, and surfacePreparationOn
    // below stays off. A save then sends the work as requiresStripping and surface preparation as
    // not required.
    form.stripping = order.requiresStripping || (order.isWheelRenovation && order.requiresSurfacePreparation);
    form.cncTurning = order.requiresCncTurning;
    form.customerId = order.customerId;
    form.walkInName = order.walkInName;
    form.walkInPhone = order.walkInPhone;
    form.dueAt = order.dueAt;

    form.surfacePreparationOn = order.requiresSurfacePreparation && !order.isWheelRenovation;
    form.surfacePreparationMode = order.surfacePreparationBillingMode;
    // Only the rate of the active billing mode is loaded, and the save writes the other one as
    // zero. The same holds for every two-way price below.
    form.surfacePreparationRateText =
        amountText(order.surfacePreparationBillingMode == QLatin1String("hour") ? order.surfacePreparationHourlyRate
                                                                                : order.surfacePreparationPricePerM2);
    form.surfacePreparationHoursText = amountText(order.surfacePreparationHours);
    form.sandblastingOn = order.requiresSandblasting;
    form.sandblastingMode = order.sandblastingBillingMode;
    form.sandblastingRateText =
        amountText(order.sandblastingBillingMode == QLatin1String("hour") ? order.sandblastingHourlyRate
                                                                          : order.sandblastingPricePerM2);
    form.sandblastingHoursText = amountText(order.sandblastingHours);

    form.primerOn = order.requiresPrimer;
    form.primerMode = order.primerBillingMode;
    const std::optional<Powder> primer = powderWithId(data.powders, order.primerPowderId);
    // The paint is taken over only if it is still in stock data and still a primer; otherwise the
    // picker starts empty, and saving without a new choice sends no primer paint.
    if (primer && primer->isPrimer)
        form.primerPowderId = primer->id;
    form.primerPriceText = amountText(order.primerBillingMode == QLatin1String("item") ? order.primerPricePerItem
                                                                                       : order.primerPricePerM2);
    form.colourPainting = order.requiresTopcoat;
    const std::optional<Powder> topcoat = powderWithId(data.powders, order.reservedPowderId);
    // The opposite test to the primer's: a paint marked as primer is not accepted as top coat.
    if (topcoat && !topcoat->isPrimer)
        form.topcoatPowderId = topcoat->id;
    form.clearcoatOn = order.requiresClearcoat;
    form.clearcoatMode = order.clearcoatBillingMode;
    const std::optional<Powder> clearcoat = powderWithId(data.powders, order.clearcoatPowderId);
    // The clear coat needs both the clear-coat category and no primer mark.
    if (clearcoat && clearcoat->category == PaintCategory::clearcoat && !clearcoat->isPrimer)
        form.clearcoatPowderId = clearcoat->id;
    form.clearcoatPriceText = amountText(
        order.clearcoatBillingMode == QLatin1String("item") ? order.clearcoatPricePerItem : order.clearcoatPricePerM2);

    form.paintingMode = order.paintingBillingMode;
    // Painting treats every mode except "m2" as per piece, whereas primer and clear coat treat
    // every mode except "item" as per m². submitOrderEdit uses the same tests, so a price returns
    // to the field it came from; change both places together.
    form.paintingPriceText = amountText(order.paintingBillingMode == QLatin1String("m2") ? order.paintingPricePerM2
                                                                                         : order.paintingPricePerItem);
    form.addVat = order.addVat;
    form.notesText = order.notes;
    // An order without a weight gives an empty field, which a save reads as no weight; a stored
    // weight of 0 shows as "0".
    form.weightText = order.weightKg ? trimmedDecimalText(*order.weightKg) : QString();
    return form;
}

DayRange dueDatePickerRange(const Order& order, const std::optional<Instant>& dueAt, const Instant& now)
{
    DayRange range;
    // Days are counted in local time, so an instant close to midnight falls on the day the user
    // sees.
    range.first = order.receivedAt.toLocal().toDateTime().date();
    range.last = now.toLocal().toDateTime().date().addDays(730);
    // An order received more than 730 days ahead of now would put the end before the start, and
    // std::clamp needs its lower bound not to exceed the upper one.
    if (range.last < range.first)
        range.last = range.first;
    const QDate wanted = (dueAt ? *dueAt : now).toLocal().toDateTime().date();
    // A deadline five days before the receipt day opens the picker on the receipt day.
    range.initial = std::clamp(wanted, range.first, range.last);
    return range;
}

// Checks weight, walk-in data and amounts in that order and returns at the first failure with
// edits still at their defaults, so a caller must look at stop before using edits. The form is
// changed only by the two flags that turn messages on.
OrderEditSubmission submitOrderEdit(OrderEditForm& form, const Order& order, double layerKg)
{
    OrderEditSubmission out;
    form.weightErrorShown = true;
    // A value returned here means the weight text was refused.
    if (validateWeightKg(form.weightText)) {
        out.stop = OrderEditSubmission::Stop::weight;
        return out;
    }
    // Set only once the weight has passed, so a refused weight does not also bring up the walk-in
    // messages.
    form.walkInErrorsShown = true;
    if (form.walkIn && (form.walkInName.trimmed().isEmpty() || form.walkInPhone.trimmed().isEmpty())) {
        out.stop = OrderEditSubmission::Stop::walkIn;
        return out;
    }
    // The painting price is always checked, the other amounts only while their service is on, and
    // hours only in hourly mode. Leftover text in a switched-off service therefore cannot block a
    // save.
    QStringList amounts{form.paintingPriceText};
    if (form.primerOn)
        amounts.append(form.primerPriceText);
    if (form.clearcoatOn)
        amounts.append(form.clearcoatPriceText);
    if (form.sandblastingOn) {
        amounts.append(form.sandblastingRateText);
        if (form.sandblastingMode == QLatin1String("hour"))
            amounts.append(form.sandblastingHoursText);
    }
    if (form.surfacePreparationOn) {
        amounts.append(form.surfacePreparationRateText);
        if (form.surfacePreparationMode == QLatin1String("hour"))
            amounts.append(form.surfacePreparationHoursText);
    }
    for (const QString& text : std::as_const(amounts)) {
        if (!isValidNonNegativeDecimal(text)) {
            out.stop = OrderEditSubmission::Stop::amounts;
            return out;
        }
    }

    OrderEdits& edits = out.edits;
    // The customer cannot be cleared here; a walk-in order keeps its own (normally none).
    edits.customerId = form.walkIn || form.customerId.isEmpty() ? order.customerId : form.customerId;
    edits.walkInName = form.walkInName.trimmed();
    edits.walkInPhone = form.walkInPhone.trimmed();
    edits.dueAt = form.dueAt;
    edits.notes = form.notesText.trimmed();
    const QString weight = form.weightText.trimmed();
    // An empty field is passed on as an explicit request to clear, with weightKg left unset.
    edits.clearWeight = weight.isEmpty();
    if (!weight.isEmpty())
        edits.weightKg = parseDecimal(weight);
    // Stripping, CNC turning and, further down, colour painting are taken from the form only for a
    // wheel order; any other order keeps its own values.
    edits.requiresStripping = form.wheelOrder ? form.stripping : order.requiresStripping;
    edits.requiresCncTurning = form.wheelOrder ? form.cncTurning : order.requiresCncTurning;

    const ServiceValues sandblasting = serviceValues(form.sandblastingOn, form.sandblastingMode,
                                                     form.sandblastingRateText, form.sandblastingHoursText);
    edits.requiresSandblasting = form.sandblastingOn;
    edits.sandblastingBillingMode = form.sandblastingMode;
    edits.sandblastingPricePerM2 = sandblasting.pricePerM2;
    edits.sandblastingHourlyRate = sandblasting.hourlyRate;
    edits.sandblastingHours = sandblasting.hours;
    const ServiceValues preparation = serviceValues(form.surfacePreparationOn, form.surfacePreparationMode,
                                                    form.surfacePreparationRateText, form.surfacePreparationHoursText);
    edits.requiresSurfacePreparation = form.surfacePreparationOn;
    edits.surfacePreparationBillingMode = form.surfacePreparationMode;
    edits.surfacePreparationPricePerM2 = preparation.pricePerM2;
    edits.surfacePreparationHourlyRate = preparation.hourlyRate;
    edits.surfacePreparationHours = preparation.hours;

    const double paintingPrice = decimalOrZero(form.paintingPriceText);
    const bool perM2 = form.paintingMode == QLatin1String("m2");
    edits.paintingBillingMode = form.paintingMode;
    // One of the two prices is always written as zero, so a price from the earlier mode does not
    // stay beside the new one.
    edits.paintingPricePerM2 = perM2 ? paintingPrice : 0.0;
    edits.paintingPricePerItem = perM2 ? 0.0 : paintingPrice;
    edits.addVat = form.addVat;

    const double primerPrice = form.primerOn ? decimalOrZero(form.primerPriceText) : 0.0;
    const bool primerPerItem = form.primerMode == QLatin1String("item");
    edits.requiresPrimer = form.primerOn;
    edits.primerBillingMode = form.primerMode;
    edits.primerPricePerItem = primerPerItem ? primerPrice : 0.0;
    edits.primerPricePerM2 = primerPerItem ? 0.0 : primerPrice;
    edits.primerPowderId = form.primerOn ? form.primerPowderId : std::nullopt;
    // Kilograms are planned only together with a chosen paint: with layerKg 0.6 and the primer on
    // but no paint picked, the amount is 0.
    edits.primerPowderKg = form.primerOn && form.primerPowderId ? layerKg : 0.0;

    edits.requiresTopcoat = form.wheelOrder ? form.colourPainting : order.requiresTopcoat;
    // Paint and kilograms follow the picked paint alone, not the colourPainting switch; it is
    // setColourPainting(false) that empties the pick.
    edits.topcoatPowderId = form.topcoatPowderId;
    edits.topcoatPowderKg = form.topcoatPowderId ? layerKg : 0.0;

    const double clearcoatPrice = form.clearcoatOn ? decimalOrZero(form.clearcoatPriceText) : 0.0;
    const bool clearcoatPerItem = form.clearcoatMode == QLatin1String("item");
    edits.requiresClearcoat = form.clearcoatOn;
    edits.clearcoatBillingMode = form.clearcoatMode;
    edits.clearcoatPricePerItem = clearcoatPerItem ? clearcoatPrice : 0.0;
    edits.clearcoatPricePerM2 = clearcoatPerItem ? 0.0 : clearcoatPrice;
    edits.clearcoatPowderId = form.clearcoatOn ? form.clearcoatPowderId : std::nullopt;
    // Set both when the clear coat is off and when it is on without a paint, the same two cases in
    // which clearcoatPowderId is empty.
    edits.clearClearcoatPowder = !form.clearcoatOn || !form.clearcoatPowderId;
    edits.clearcoatPowderKg = form.clearcoatOn && form.clearcoatPowderId ? layerKg : 0.0;
    return out;
}

// The three pickers share one stock filter and differ only in the layer they ask for.
QList<Powder> primerPowders(const QList<Powder>& powders) { return paintsForLayer(PaintLayer::primer, powders); }

QList<Powder> topcoatPowders(const QList<Powder>& powders) { return paintsForLayer(PaintLayer::topcoat, powders); }

QList<Powder> clearcoatPowders(const QList<Powder>& powders) { return paintsForLayer(PaintLayer::clearcoat, powders); }

} // namespace tinctoria
