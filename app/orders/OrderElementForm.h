#pragma once
// The element dialog's texts and how they become an order element.

#include "records/Order.h"
#include "records/OrderItem.h"

#include <QString>

#include <optional>

namespace tinctoria {

struct OrderElementFields {
    QString name;
    QString quantity;
    QString area;
    QString ral;
};

// An element's area as a plain decimal text: 2.5 → "2.5", 3 → "3.0".
QString plainAreaText(double areaM2);
// A calculator result written into the area field: three decimals ("2.346").
QString calculatedAreaText(double areaM2);

// The starting texts: the element's own values, or "", "1", "", "RAL " for a new one.
OrderElementFields initialElementFields(const std::optional<OrderItem>& existing);

// The element the texts describe, or none when it cannot be saved (empty name, fewer than one piece, negative
// area). An unreadable quantity counts as 1 and an unreadable area as 0. A saved element is always "manual" with
// no finish or material; its id is the existing element's, empty for a new one.
std::optional<OrderItem> elementFromFields(const OrderElementFields& fields, const std::optional<OrderItem>& existing);

// The element "Uzupełnij m²" opens: the first without a positive area, else the first; none without elements.
std::optional<OrderItem> elementMissingArea(const Order& order);

} // namespace tinctoria
