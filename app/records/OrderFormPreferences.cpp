/*
 * Maps the section flags to and from JSON through one table of key and member pairs. fromJson and
 * toJson both walk it, so a key is read and written under the same name. copyWith lists the flags
 * itself, so a new flag needs an entry there as well as in the table.
 */
#include "records/OrderFormPreferences.h"

#include <array>

namespace tinctoria {

namespace {

// The pointer to member is applied to whichever object is being read or written.
struct PreferenceField {
    const char* key;
    bool OrderFormPreferences::*flag;
};

// The order of the form's sections, which is also the order of the written keys.
constexpr std::array<PreferenceField, 12> preferenceFields{{
    {"weight", &OrderFormPreferences::weight},
    {"sandblasting", &OrderFormPreferences::sandblasting},
    {"surface_preparation", &OrderFormPreferences::surfacePreparation},
    {"clearcoat", &OrderFormPreferences::clearcoat},
    {"quantity", &OrderFormPreferences::quantity},
    {"area", &OrderFormPreferences::area},
    {"pricing", &OrderFormPreferences::pricing},
    {"topcoat", &OrderFormPreferences::topcoat},
    {"primer", &OrderFormPreferences::primer},
    {"deadline", &OrderFormPreferences::deadline},
    {"notes", &OrderFormPreferences::notes},
    {"qr_label", &OrderFormPreferences::qrLabel},
}};

} // namespace

OrderFormPreferences OrderFormPreferences::copyWith(const Changes& changes) const
{
    // Filled by position, so the values must follow the struct's declaration order; all are bool,
    // and a swapped pair would still compile.
    return OrderFormPreferences{
        changes.weight.value_or(weight),
        changes.sandblasting.value_or(sandblasting),
        changes.surfacePreparation.value_or(surfacePreparation),
        changes.clearcoat.value_or(clearcoat),
        changes.quantity.value_or(quantity),
        changes.area.value_or(area),
        changes.pricing.value_or(pricing),
        changes.topcoat.value_or(topcoat),
        changes.primer.value_or(primer),
        changes.deadline.value_or(deadline),
        changes.notes.value_or(notes),
        changes.qrLabel.value_or(qrLabel),
    };
}

OrderFormPreferences OrderFormPreferences::fromJson(const Json& value)
{
    OrderFormPreferences out;
    if (!value.is_object())
        return out;
    for (const PreferenceField& field : preferenceFields) {
        const auto it = value.find(field.key);
        // For {"area": false, "notes": 0} area becomes false, while notes stays true because 0 is
        // a number.
        out.*field.flag = it != value.end() && it->is_boolean() ? it->get<bool>() : true;
    }
    return out;
}

Json OrderFormPreferences::toJson() const
{
    Json out = Json::object();
    for (const PreferenceField& field : preferenceFields)
        out[field.key] = this->*field.flag;
    return out;
}

} // namespace tinctoria
