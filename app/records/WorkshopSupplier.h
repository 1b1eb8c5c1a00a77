#pragma once

#include "base/Json.h"

#include <QString>

namespace tinctoria {

// Any other supplier of the workshop. Backend table workshop_suppliers; local key "workshopSuppliers".
struct WorkshopSupplier {
    QString id;
    QString name;
    QString category = QStringLiteral("Inne");
    QString contactPerson;
    QString phone;
    QString email;
    QString website;
    QString taxId;
    QString address;
    QString notes;
    bool preferred = false;

    bool operator==(const WorkshopSupplier&) const = default;

    static WorkshopSupplier fromRow(const Json& row);  // throws FormatError
    static WorkshopSupplier fromJson(const Json& map); // throws FormatError
    // {id, name, category, contactPerson, phone, email, website, taxId, address, notes, preferred}
    Json toJson() const;
    // {id, company_id, name, category, contact_person, phone, email, website, tax_id, address, notes, preferred}
    Json toRow(const QString& companyId) const;
};

} // namespace tinctoria
