/*
 * Builds the row written to the backend for one coating problem; the company id comes from the
 * caller because the issue itself doesn't hold one.
 */
#include "records/QualityIssue.h"

namespace tinctoria {

Json QualityIssue::toRow(const QString& companyId) const
{
    json::MapBuilder row(7);
    row.add("id", json::utf8(id));
    row.add("company_id", json::utf8(companyId));
    row.add("order_id", json::utf8(orderId));
    row.add("issue_type", json::utf8(issueType));
    row.add("description", json::utf8(description));
    row.add("extra_powder_kg", extraPowderKg);
    row.add("extra_cost", extraCost);
    return row.take();
}

} // namespace tinctoria
