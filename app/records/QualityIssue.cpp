#include "records/QualityIssue.h"

namespace tinctoria {

Json QualityIssue::toRow(const QString& companyId) const
{
    Json row = Json::object();
    row["id"] = json::utf8(id);
    row["company_id"] = json::utf8(companyId);
    row["order_id"] = json::utf8(orderId);
    row["issue_type"] = json::utf8(issueType);
    row["description"] = json::utf8(description);
    row["extra_powder_kg"] = extraPowderKg;
    row["extra_cost"] = extraCost;
    return row;
}

} // namespace tinctoria
