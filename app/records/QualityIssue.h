#pragma once

#include "base/Json.h"

#include <QString>

namespace tinctoria {

// Something that went wrong with an order's coating. Only ever written (table quality_issues), never read back.
struct QualityIssue {
    QString id;
    QString orderId;
    QString issueType = QStringLiteral("rework"); // "defect", "rework" or "rejected"
    QString description;
    double extraPowderKg = 0.0;
    double extraCost = 0.0;

    bool operator==(const QualityIssue&) const = default;

    // {id, company_id, order_id, issue_type, description, extra_powder_kg, extra_cost}
    Json toRow(const QString& companyId) const;
};

} // namespace tinctoria
