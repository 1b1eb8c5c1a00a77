#pragma once

#include "base/Json.h"

#include <QString>

namespace tinctoria {

// A paint producer or paint supplier, with its logo choice. Backend table paint_suppliers; local key
// "paintSuppliers".
struct PaintSupplier {
    QString id;
    QString name;
    QString contactPerson;
    QString phone;
    QString email;
    QString notes;
    QString logoId;
    QString taxId;
    QString address;

    bool operator==(const PaintSupplier&) const = default;

    static PaintSupplier fromRow(const Json& row);  // throws FormatError
    static PaintSupplier fromJson(const Json& map); // throws FormatError
    // {id, name, contactPerson, phone, email, notes, logoId, taxId, address}
    Json toJson() const;
    // {id, company_id, name, contact_person, phone, email, notes, logo_id, tax_id, address}
    Json toRow(const QString& companyId) const;
};

} // namespace tinctoria
