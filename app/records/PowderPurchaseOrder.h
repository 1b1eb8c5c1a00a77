#pragma once

#include "base/Instant.h"
#include "base/Json.h"

#include <QString>

#include <optional>

namespace tinctoria {

// An order of paint placed with a supplier. Backend table powder_purchase_orders; local key
// "powderPurchaseOrders". The application writes the statuses "draft", "sent" and "confirmed".
struct PowderPurchaseOrder {
    QString id;
    QString supplierId;
    std::optional<QString> powderId;
    QString ralColor;
    QString finish;
    double quantityKg = 0.0;
    Instant createdAt;
    QString notes;
    QString status = QStringLiteral("draft");

    bool operator==(const PowderPurchaseOrder&) const = default;

    // createdAt is held in local time. Throws FormatError.
    static PowderPurchaseOrder fromRow(const Json& row);
    // createdAt as stored, without conversion. Throws FormatError.
    static PowderPurchaseOrder fromJson(const Json& map);
    // {id, supplierId, powderId, ralColor, finish, quantityKg, createdAt, notes, status}
    Json toJson() const;
    // {id, company_id, supplier_id, powder_id, ral_color, finish, quantity_kg, notes, status, created_at (UTC)}
    Json toRow(const QString& companyId) const;
};

} // namespace tinctoria
