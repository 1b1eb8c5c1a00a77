#pragma once

#include "base/Instant.h"
#include "base/Json.h"

#include <QString>

namespace tinctoria {

// Which team member an order is assigned to. The backend row and the saved map share one snake_case form.
struct OrderAssignment {
    QString orderId;
    QString assignedUserId;
    QString assignedName;
    Instant assignedAt;

    bool operator==(const OrderAssignment&) const = default;

    // All four values are required texts; assigned_at must parse and is held in local time. Throws FormatError.
    static OrderAssignment fromRow(const Json& row);
    // {order_id, assigned_user_id, assigned_name, assigned_at (UTC)}
    Json toJson() const;
};

} // namespace tinctoria
