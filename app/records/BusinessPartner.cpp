/*
 * Reads a partner from a backend row, checking the types of fields it does not keep.
 */
#include "records/BusinessPartner.h"

namespace tinctoria {

BusinessPartner BusinessPartner::fromRow(const Json& row)
{
    json::requireMap(row, "business_partners");
    // The results are dropped on purpose; these calls matter only for rejecting a malformed row.
    json::requireString(row, "id");
    json::optNullableString(row, "description");
    BusinessPartner partner;
    partner.name = json::requireString(row, "name");
    partner.logoUrl = json::optString(row, "logo_url");
    partner.websiteUrl = json::optString(row, "website_url");
    return partner;
}

} // namespace tinctoria
