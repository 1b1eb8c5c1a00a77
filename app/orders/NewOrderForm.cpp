/*
 * Builds the starting state of the new-order editor and works out its totals and field errors.
 * Opening goes in layers: defaults with a customer and rate, then the draft or else a first
 * topcoat paint, then the template or else a first primer paint. Later layers overwrite earlier
 * ones, so their order matters. Typed texts stay texts in the form and are read as numbers only
 * when a total or a check needs them.
 */
#include "orders/NewOrderForm.h"

#include "stock/PaintLayers.h"

#include "base/Validation.h"
#include "orders/IntakeNumbers.h"
#include "records/ServerLimits.h"
#include "store/WorkshopData.h"

#include <QDateTime>

namespace tinctoria {

namespace {

// The default rate is a price per m², so it fits only that painting mode; a rate of 0 counts as
// none.
bool isRatePrefilled(const NewOrderForm& form, const Customer& customer)
{
    return form.sections.pricing && form.paintingMode == QLatin1String("m2") && customer.defaultRateM2 > 0.0;
}

// The pointer leads into the given list and holds only while that list lives unchanged; it is null
// when no id matches.
const Customer* findCustomer(const QList<Customer>& customers, const QString& id)
{
    for (const Customer& customer : customers) {
        if (customer.id == id)
            return &customer;
    }
    return nullptr;
}

// Takes over only the name, quantity and area; the other fields of the new line keep their
// defaults.
OrderItem templateLine(const OrderItem& line, bool wheels)
{
    OrderItem item;
    item.name = line.name;
    item.quantity = line.quantity;
    item.areaM2 = wheels ? 0.0 : line.areaM2;
    return item;
}

void applyTemplate(NewOrderForm& form, const OrderTemplate& source, const Instant& now,
                   const OrderFormPreferences& company)
{
    form.fromTemplate = true;
    form.templateName = source.name;
    form.wheelRenovation = source.wheels;
    form.stripping = source.stripping;
    form.cncTurning = source.cnc;
    form.surfacePreparation = source.preparation;
    form.sandblasting = source.sandblasting;
    form.primer = source.primer;
    form.topcoat = source.topcoat;
    form.clearcoat = source.clearcoat;
    form.paintingMode = source.paintingMode;
    form.primerMode = source.primerMode;
    form.clearcoatMode = source.clearcoatMode;
    form.sandblastingMode = source.sandblastingMode;
    form.surfacePreparationMode = source.preparationMode;
    form.extraItems.clear();
    // The first element fills the form's own fields and the rest become further elements, so three
    // template items give one typed element and two extra lines. A template without items leaves
    // the name, quantity and area from the earlier layers.
    if (!source.items.isEmpty()) {
        const OrderItem& first = source.items.first();
        form.itemName = first.name;
        form.quantity = QString::number(first.quantity);
        // An area of 0 becomes an empty field instead of "0".
        form.area = !source.wheels && first.areaM2 != 0.0 ? plainAmountText(first.areaM2) : QString();
        for (qsizetype i = 1; i < source.items.size(); ++i)
            form.extraItems.append(templateLine(source.items.at(i), source.wheels));
    }
    form.dueAt = addLocalDays(now, int(source.dueDays));
    // Removes the paint, colour and customer rate that the earlier opening steps may have filled
    // in, so these are chosen anew for a template order.
    form.topcoatPowderId.reset();
    form.primerPowderId.reset();
    form.clearcoatPowderId.reset();
    form.ralColor.clear();
    form.paintingPrice.clear();
    // What the template uses is shown even where the company hides it, so its choices can be confirmed.
    OrderFormPreferences::Changes shown;
    shown.quantity = true;
    shown.topcoat = company.topcoat || source.topcoat;
    shown.primer = company.primer || source.primer;
    shown.clearcoat = company.clearcoat || source.clearcoat;
    shown.sandblasting = company.sandblasting || source.sandblasting;
    shown.surfacePreparation = company.surfacePreparation || source.preparation;
    form.sections = company.copyWith(shown);
}

} // namespace

qint64 NewOrderForm::totalQuantity() const
{
    // With "2" typed and further elements of 3 and 4 pieces the total is 9; an unreadable text
    // adds 0.
    qint64 total = wholeNumberOrZero(quantity);
    for (const OrderItem& item : extraItems)
        total += item.quantity;
    return total;
}

double NewOrderForm::totalArea() const
{
    double total = amountOrZero(area);
    for (const OrderItem& item : extraItems)
        total += item.areaM2;
    return total;
}

std::optional<QString> NewOrderForm::customerError() const
{
    // A walk-in order needs no customer from the register, so an empty id is an error only without
    // that switch.
    if (showErrors && !walkIn && customerId.isEmpty())
        return QStringLiteral("Wybierz klienta");
    return std::nullopt;
}

std::optional<QString> NewOrderForm::itemNameError() const
{
    if (showErrors && itemName.trimmed().isEmpty())
        return QStringLiteral("Podaj nazwę elementu");
    return std::nullopt;
}

std::optional<QString> NewOrderForm::quantityError() const
{
    // The upper limit is tested first, because a number above it also fails the piece count check
    // below and would be answered with "Minimum 1".
    if (showErrors && wholeNumberOrZero(quantity) > limits::maxPieces)
        return QStringLiteral("Maksymalnie %1").arg(limits::maxPieces);
    if (showErrors && !isPieceCountText(quantity))
        return QStringLiteral("Minimum 1");
    return std::nullopt;
}

std::optional<QString> NewOrderForm::areaError() const
{
    if (showErrors && !isValidNonNegativeDecimal(area))
        return QStringLiteral("Podaj prawidłową powierzchnię");
    return std::nullopt;
}

void NewOrderForm::setWalkIn(bool on)
{
    walkIn = on;
    // Emptied in both directions, so a rate brought by a register customer does not stay on a
    // walk-in order.
    paintingPrice.clear();
}

void NewOrderForm::chooseCustomer(const QString& id, const QList<Customer>& customers)
{
    // An empty id counts as no choice: the earlier customer and price stay.
    if (id.isEmpty())
        return;
    customerId = id;
    if (const Customer* customer = findCustomer(customers, id); customer && isRatePrefilled(*this, *customer))
        paintingPrice = amountFieldText(customer->defaultRateM2, 2);
}

NewOrderFormSource newOrderFormSourceOf(const WorkshopData& data)
{
    NewOrderFormSource source;
    source.customers = data.customers;
    source.powders = data.powders;
    source.sections = data.orderFormPreferences;
    return source;
}

NewOrderForm openNewOrderForm(const NewOrderFormSource& source, const Instant& now, QString orderId,
                              const std::optional<AiOrderDraft>& draft, const std::optional<QString>& customerId,
                              const std::optional<OrderTemplate>& orderTemplate)
{
    NewOrderForm form;
    form.sections = source.sections;
    form.orderId = std::move(orderId);
    // With an empty register there is nobody to choose, so the form starts as a walk-in order.
    form.walkIn = source.customers.isEmpty();
    form.dueAt = addLocalDays(now, 7);

    // An id missing from the register falls back to the first customer; with an empty register the
    // id stays empty.
    if (customerId && findCustomer(source.customers, *customerId))
        form.customerId = *customerId;
    else if (!source.customers.isEmpty())
        form.customerId = source.customers.first().id;
    // The painting mode needs no test here, since the form still has its default of "m2", which is
    // what the rate is for.
    if (const Customer* customer = findCustomer(source.customers, form.customerId);
        customer && form.sections.pricing && customer->defaultRateM2 > 0.0)
        form.paintingPrice = amountFieldText(customer->defaultRateM2, 2);

    if (draft) {
        form.fromDraft = true;
        form.itemName = draft->itemName;
        // A quantity the draft lacks empties the field instead of leaving the default "1", so the
        // user has to enter it before the piece count check passes.
        form.quantity = draft->quantity ? QString::number(*draft->quantity) : QString();
        form.area = draft->areaM2 ? plainAmountText(*draft->areaM2) : QString();
        form.ralColor = draft->ralColor.value_or(QString());
        form.notes = draft->notes;
        // When the date's fields do not give a valid moment, the deadline of seven days from now
        // stays.
        if (draft->dueDate)
            form.dueAt =
                Instant::fromLocalFields(draft->dueDate->year(), draft->dueDate->month(), draft->dueDate->day())
                    .value_or(form.dueAt);
        // These flags make the editor show what the draft brought even where the company hides
        // that section. Colour and notes of blanks alone do not count.
        form.draftHasQuantity = draft->quantity.has_value();
        form.draftHasArea = draft->areaM2.has_value();
        form.draftHasDueDate = draft->dueDate.has_value();
        form.draftHasColour = !form.ralColor.trimmed().isEmpty();
        form.draftHasNotes = !draft->notes.trimmed().isEmpty();
    } else if (form.sections.topcoat) {
        const QList<Powder> paints = topcoatPaints(source.powders);
        if (!paints.isEmpty()) {
            form.topcoatPowderId = paints.first().id;
            // The colour comes from the same paint as the id, so the two agree from the start.
            form.ralColor = paints.first().ralColor;
        }
    }
    // The first primer paint is selected even while the primer layer is off, ready for when it is
    // switched on; clearcoat gets no such choice.
    if (!orderTemplate) {
        const QList<Powder> primers = primerPaints(source.powders);
        if (!primers.isEmpty())
            form.primerPowderId = primers.first().id;
    } else {
        applyTemplate(form, *orderTemplate, now, source.sections);
    }
    return form;
}

QList<Powder> topcoatPaints(const QList<Powder>& powders) { return paintsForLayer(PaintLayer::topcoat, powders); }

QList<Powder> primerPaints(const QList<Powder>& powders) { return paintsForLayer(PaintLayer::primer, powders); }

QList<Powder> clearcoatPaints(const QList<Powder>& powders) { return paintsForLayer(PaintLayer::clearcoat, powders); }

Instant addLocalDays(const Instant& moment, int days)
{
    // Days are added on the local calendar, not as blocks of 24 hours, which would move the time
    // of day by an hour across a change of summer time.
    return Instant::fromDateTime(moment.toLocal().toDateTime().addDays(days));
}

} // namespace tinctoria
