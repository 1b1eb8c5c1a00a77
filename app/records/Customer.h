#pragma once

#include "base/Json.h"

#include <QString>

namespace tinctoria {

// A customer of the workshop. Backend table customers; local key "customers".
struct Customer {
    QString id;
    QString name;
    QString taxId;
    QString address;
    QString phone;
    QString email;
    QString notes;
    double defaultRateM2 = 0.0;

    bool operator==(const Customer&) const = default;

    // A customers row (snake_case). Throws FormatError.
    static Customer fromRow(const Json& row);
    // The local JSON map (camelCase). Throws FormatError.
    static Customer fromJson(const Json& map);
    // {id, name, taxId, address, phone, email, notes, defaultRateM2}
    Json toJson() const;
    // The row the customer saves write: {id, company_id, name, tax_id, address, phone, email, notes, default_rate_m2}
    Json toRow(const QString& companyId) const;
};

} // namespace tinctoria
