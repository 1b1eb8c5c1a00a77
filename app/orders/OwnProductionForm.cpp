/*
 * Carries an own-production job from the dialog's first state to a finished internal order. open()
 * sets up the form, readOwnProductionForm() turns its text into checked values, and
 * buildOwnProductionOrder() copies those values into an order without checking them again. The
 * paint is chosen by id from the list taken at opening, so the form works on that snapshot of the
 * stock.
 */
#include "orders/OwnProductionForm.h"

#include "stock/PaintLayers.h"

#include "orders/OrderWeight.h"

#include <QTime>

#include <cmath>

namespace tinctoria {

QList<Powder> ownProductionPaints(const QList<Powder>& powders) { return paintsForLayer(PaintLayer::topcoat, powders); }

QString ownProductionPaintLabel(const Powder& paint)
{
    return paint.ralColor + QStringLiteral(" • ") + paint.name + QStringLiteral(" • ")
           + QString::number(paint.quantityKg, 'f', 2) + QStringLiteral(" kg");
}

OwnProductionForm OwnProductionForm::open(const QList<Powder>& powders, const Instant& now)
{
    OwnProductionForm form;
    form.paints = ownProductionPaints(powders);
    // Without a paint to offer, the selection stays unset, paint() returns none and the form
    // cannot be read into an order.
    if (!form.paints.isEmpty())
        form.selectedPaint = form.paints.first().id;
    // Calendar days, so the time of day stays the same across a change of summer time.
    form.dueAt = Instant::fromDateTime(now.toLocal().toDateTime().addDays(7));
    return form;
}

void OwnProductionForm::setDueDay(QDate day) { dueAt = Instant::fromDateTime(QDateTime(day, QTime(0, 0))); }

std::optional<Powder> OwnProductionForm::paint() const
{
    if (!selectedPaint)
        return std::nullopt;
    // The id is looked up among the offered paints, so an id that is not in the list counts as no
    // choice.
    for (const Powder& offered : paints) {
        if (offered.id == *selectedPaint)
            return offered;
    }
    return std::nullopt;
}

std::optional<OwnProductionInput> readOwnProductionForm(const OwnProductionForm& form, bool weightShown)
{
    bool piecesOk = false;
    const qint64 pieces = form.pieces.trimmed().toLongLong(&piecesOk);
    bool areaOk = false;
    const double area = QString(form.area.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&areaOk);

    OwnProductionInput input;
    input.product = form.product.trimmed();
    // Unreadable numbers become 0, so the one test below refuses missing, malformed and
    // non-positive values alike. For example, "2,5" is a valid area of 2.5 but as a piece count it
    // becomes 0.
    input.pieces = piecesOk ? pieces : 0;
    input.areaM2 = areaOk && std::isfinite(area) ? area : 0.0;
    const std::optional<Powder> paint = form.paint();
    if (input.product.isEmpty() || input.pieces <= 0 || !(input.areaM2 > 0.0) || !paint)
        return std::nullopt;
    input.paint = *paint;
    // parseWeightKg() throws FormatError on a bad weight instead of returning none, so the caller
    // has to run validateWeightKg() first or catch it. A hidden field is not parsed, so leftover
    // text in it does no harm.
    input.weightKg = weightShown ? parseWeightKg(form.weight) : std::nullopt;
    input.notes = form.notes.trimmed();
    input.dueAt = form.dueAt;
    return input;
}

Order buildOwnProductionOrder(const OwnProductionInput& input, const QString& orderId, const QString& number,
                              const QString& itemId, const Instant& receivedAt, const QString& acceptedByName,
                              double reservedPowderKg)
{
    Order order;
    order.id = orderId;
    order.number = number;
    // Name, quantity, area and colour are written twice, on the order and on its single item; both
    // copies must come from the same input to agree.
    order.itemName = input.product;
    order.quantity = input.pieces;
    order.areaM2 = input.areaM2;
    order.ralColor = input.paint.ralColor;
    order.receivedAt = receivedAt;
    order.status = OrderStatus::accepted;
    order.isInternal = true;
    order.acceptedByName = acceptedByName;
    order.weightKg = input.weightKg;
    order.notes = input.notes;
    OrderItem item;
    item.id = itemId;
    item.name = input.product;
    item.quantity = input.pieces;
    item.areaM2 = input.areaM2;
    item.ralColor = input.paint.ralColor;
    order.items = {item};
    order.dueAt = input.dueAt;
    order.paymentStatus = QStringLiteral("not_applicable");
    order.requiresTopcoat = true;
    // The reservation names the same paint that gave the order its colour; the amount is taken
    // from the caller as it is.
    order.reservedPowderId = input.paint.id;
    order.reservedPowderKg = reservedPowderKg;
    return order;
}

} // namespace tinctoria
