#pragma once

#include "base/Json.h"

#include <QString>

namespace tinctoria {

// A coating gun or other application device of the workshop. Backend table applicators; local key "applicators".
struct Applicator {
    QString id;
    QString name;
    QString model; // manufacturer and model in one text
    QString notes;
    QString serviceContactName;
    QString serviceContactPhone;

    bool operator==(const Applicator&) const = default;

    // The model joins the manufacturer and model columns, those present and not empty, with one space.
    // Throws FormatError.
    static Applicator fromRow(const Json& row);
    // Here the model is required. Throws FormatError.
    static Applicator fromJson(const Json& map);
    // {id, name, model, notes, serviceContactName, serviceContactPhone}
    Json toJson() const;
    // {id, company_id, name, model, notes, service_contact_name, service_contact_phone}; the whole model text goes
    // to the model column.
    Json toRow(const QString& companyId) const;
};

} // namespace tinctoria
