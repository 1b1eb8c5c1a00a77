#pragma once

#include "base/Json.h"

#include <QString>

namespace tinctoria {

// A team member orders can be assigned to, built by the store from the company's member rows.
struct OrderAssignee {
    QString id; // the member's user id
    QString name;
    bool canEdit = false;
    bool canInternal = false;

    bool operator==(const OrderAssignee&) const = default;

    // All four values are required. Throws FormatError.
    static OrderAssignee fromJson(const Json& map);
    // {id, name, can_edit, can_internal}
    Json toJson() const;
};

} // namespace tinctoria
