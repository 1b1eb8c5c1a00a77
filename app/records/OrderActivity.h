#pragma once

#include "base/Json.h"

#include <QString>

#include <optional>

namespace tinctoria {

// One event of an order's history as the backend recorded it (table order_activity_history). The application only
// reads these rows.
struct OrderActivity {
    QString orderId; // empty in the reads of one order, which do not ask for it
    std::optional<QString> eventType;
    std::optional<QString> actorName; // none for events the system made itself
    std::optional<QString> summary;
    Json details;                     // read, never shown
    std::optional<QString> createdAt; // the ISO text as the backend sent it

    bool operator==(const OrderActivity&) const = default;

    // Throws FormatError for a row that is not a map or holds a text column of another type.
    static OrderActivity fromRow(const Json& row);
};

} // namespace tinctoria
