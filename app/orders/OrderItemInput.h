#pragma once
// The fields of the order item dialog and the element they give.

#include "records/OrderItem.h"

#include <QString>

#include <optional>

namespace tinctoria {

struct OrderItemInput {
    QString name;
    QString quantity;
    QString area;
    bool submitted = false;

    // The fields of a new element, or of `edited` ("1" pieces and an empty area for a new one; an area of 0 shows
    // as empty).
    static OrderItemInput from(const std::optional<OrderItem>& edited);

    // Errors shown once the main button was pressed.
    std::optional<QString> nameError() const;
    std::optional<QString> quantityError() const;
    std::optional<QString> areaError() const;

    // The element the fields give, or none while a field is wrong. It keeps the edited element's id and colour and
    // resets its shape, finish and material.
    std::optional<OrderItem> result(const std::optional<OrderItem>& edited) const;
};

} // namespace tinctoria
