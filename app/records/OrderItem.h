#pragma once

#include "base/Json.h"

#include <QString>

namespace tinctoria {

// One element of an order (a gate, a batch of brackets, four wheels). Also the line type of order templates.
struct OrderItem {
    QString id; // empty for an item never saved (a template line, a new editor line)
    QString name;
    qint64 quantity = 0;
    double areaM2 = 0.0; // all pieces of the line together
    QString ralColor;
    QString shape = QStringLiteral("manual");
    QString finish;
    QString material;

    bool operator==(const OrderItem&) const = default;

    // An order_items row, or an element of the nested order_items list of an order row. Throws FormatError.
    static OrderItem fromRow(const Json& row);
    // The local JSON map. Throws FormatError.
    static OrderItem fromJson(const Json& map);
    // {id, name, quantity, areaM2, ralColor, shape, finish, material}
    Json toJson() const;
    // The row the store writes: {id, company_id, order_id, name, quantity, area_m2, ral_color, shape, finish,
    // material}. An item without an id gets a new random one here, so a row never carries an empty key.
    Json toRow(const QString& companyId, const QString& orderId) const;
};

} // namespace tinctoria
