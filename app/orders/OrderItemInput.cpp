/*
 * Holds the item dialog's fields as typed text, checks them and converts them into an order item.
 * Values go in through from(), and result() reads them back. The error texts stay silent until
 * submitted is set, while result() checks the fields regardless of it.
 */
#include "orders/OrderItemInput.h"

#include "base/Validation.h"
#include "orders/IntakeNumbers.h"
#include "records/ServerLimits.h"

namespace tinctoria {

OrderItemInput OrderItemInput::from(const std::optional<OrderItem>& edited)
{
    OrderItemInput input;
    input.quantity = QStringLiteral("1");
    if (edited) {
        input.name = edited->name;
        input.quantity = QString::number(edited->quantity);
        // The stored 0 stands for no area, so the field is left empty rather than showing a zero.
        input.area = edited->areaM2 == 0.0 ? QString() : plainAmountText(edited->areaM2);
    }
    return input;
}

std::optional<QString> OrderItemInput::nameError() const
{
    if (submitted && name.trimmed().isEmpty())
        return QStringLiteral("Podaj nazwę");
    return std::nullopt;
}

std::optional<QString> OrderItemInput::quantityError() const
{
    // Tested before the general count check, so too large a number gets the text about the limit
    // and not the one asking for at least 1 piece.
    if (submitted && wholeNumberOrZero(quantity) > limits::maxPieces)
        return limits::piecesText();
    if (submitted && !isPieceCountText(quantity))
        return QStringLiteral("Podaj co najmniej 1 sztukę");
    return std::nullopt;
}

std::optional<QString> OrderItemInput::areaError() const
{
    if (submitted && !isValidNonNegativeDecimal(area))
        return QStringLiteral("Podaj poprawną powierzchnię lub pozostaw puste");
    return std::nullopt;
}

std::optional<OrderItem> OrderItemInput::result(const std::optional<OrderItem>& edited) const
{
    const qint64 pieces = wholeNumberOrZero(quantity);
    if (name.trimmed().isEmpty() || !limits::isPieceCount(pieces) || !isValidNonNegativeDecimal(area))
        return std::nullopt;
    OrderItem item;
    // A new element gets an empty id here; an edited one keeps its own, so it still refers to the
    // same item.
    item.id = edited ? edited->id : QString();
    item.name = name.trimmed();
    item.quantity = pieces;
    item.areaM2 = amountOrZero(area);
    item.ralColor = edited ? edited->ralColor : QString();
    return item;
}

} // namespace tinctoria
