/*
 * Turns the state of the order sheet into a supplier order. The typed quantities stay as text
 * until quantityError or build parses them with readPositiveQuantity. quantityError should pass
 * before build runs, because build does not report an unreadable text but orders 0 kg. Both build
 * and singlePaintOrder fill the message lines and the drafts in step, so index i means the same
 * position in both lists.
 */
#include "purchasing/SupplierOrderForm.h"

#include "purchasing/SupplierOrderMessage.h"

namespace tinctoria {

namespace {

// An empty powderId marks a position for an extra colour, which is then described by its RAL and
// finish alone.
PowderPurchaseOrder draftOf(const QString& id, const QString& supplierId, std::optional<QString> powderId,
                            const QString& ral, const QString& finish, double quantityKg, const Instant& createdAt,
                            const QString& notes)
{
    PowderPurchaseOrder order;
    order.id = id;
    order.supplierId = supplierId;
    order.powderId = std::move(powderId);
    order.ralColor = ral;
    order.finish = finish;
    order.quantityKg = quantityKg;
    order.createdAt = createdAt;
    order.notes = notes;
    order.status = QStringLiteral("draft");
    return order;
}

} // namespace

QString SupplierOrderSheetForm::quantityText(const QString& paintId) const
{
    return quantityTexts.value(paintId, defaultOrderQuantityText);
}

bool SupplierOrderSheetForm::canSubmit() const { return !selectedPaintIds.isEmpty() || !extraColors.isEmpty(); }

std::optional<QString> SupplierOrderSheetForm::quantityError() const
{
    // Extra colours are not checked here, since they already carry a number.
    for (const QString& id : selectedPaintIds) {
        if (!readPositiveQuantity(quantityText(id)))
            return supplierOrderQuantityError;
    }
    return std::nullopt;
}

SupplierOrder SupplierOrderSheetForm::build(const QList<Powder>& paints, const QString& supplierId,
                                            const Instant& createdAt, const std::function<QString()>& newId) const
{
    SupplierOrder order;
    order.notes = notes.trimmed();
    // Walking `paints` rather than the set gives a stable order, as QSet has none. A ticked id
    // that is missing from `paints` yields no position.
    for (const Powder& paint : paints) {
        if (!selectedPaintIds.contains(paint.id))
            continue;
        // The text "12,5" gives 12.5, while "abc" falls back to 0.
        const double kg = readPositiveQuantity(quantityText(paint.id)).value_or(0.0);
        order.lines.append(describeWithQuantity(paint, kg));
        order.purchaseOrders.append(
            draftOf(newId(), supplierId, paint.id, paint.ralColor, paint.finish, kg, createdAt, order.notes));
    }
    for (const ExtraRalColor& color : extraColors) {
        order.lines.append(describeExtraColorWithQuantity(color));
        // These drafts come after the stock paints and take the same trimmed notes.
        order.purchaseOrders.append(draftOf(newId(), supplierId, std::nullopt, color.ral, color.finish,
                                            color.quantityKg, createdAt, order.notes));
    }
    return order;
}

SupplierOrder singlePaintOrder(const Powder& paint, const QString& supplierId, const QString& quantityText,
                               const QString& notes, const Instant& createdAt, const std::function<QString()>& newId)
{
    SupplierOrder order;
    order.notes = notes.trimmed();
    const double kg = readPositiveQuantity(quantityText).value_or(0.0);
    order.lines.append(describeWithQuantity(paint, kg));
    order.purchaseOrders.append(
        draftOf(newId(), supplierId, paint.id, paint.ralColor, paint.finish, kg, createdAt, order.notes));
    return order;
}

} // namespace tinctoria
