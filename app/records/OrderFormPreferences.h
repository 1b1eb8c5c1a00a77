#pragma once

#include "base/Json.h"

#include <optional>

namespace tinctoria {

// Which sections the order form shows; every section is shown unless the owner switched it off.
struct OrderFormPreferences {
    bool weight = true;
    bool sandblasting = true;
    bool surfacePreparation = true;
    bool clearcoat = true;
    bool quantity = true;
    bool area = true;
    bool pricing = true;
    bool topcoat = true;
    bool primer = true;
    bool deadline = true;
    bool notes = true;
    bool qrLabel = true;

    bool operator==(const OrderFormPreferences&) const = default;

    // The flags to replace in copyWith; unset ones keep their value.
    struct Changes {
        std::optional<bool> weight;
        std::optional<bool> sandblasting;
        std::optional<bool> surfacePreparation;
        std::optional<bool> clearcoat;
        std::optional<bool> quantity;
        std::optional<bool> area;
        std::optional<bool> pricing;
        std::optional<bool> topcoat;
        std::optional<bool> primer;
        std::optional<bool> deadline;
        std::optional<bool> notes;
        std::optional<bool> qrLabel;
    };
    OrderFormPreferences copyWith(const Changes& changes) const;

    // Never fails: a value that is not a map reads as an empty map, and any key whose value is not a boolean reads
    // as shown.
    static OrderFormPreferences fromJson(const Json& value);
    // The twelve keys in the form's section order.
    Json toJson() const;
};

} // namespace tinctoria
