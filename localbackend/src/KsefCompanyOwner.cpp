/*
 * Looks up the user's role in the company and accepts only "owner". Testing the id's form first
 * keeps malformed text away from the uuid cast, which PostgreSQL would answer with an error.
 */
#include "KsefCompanyOwner.h"

#include "KsefRoute.h"

namespace tinctoria::localbackend {

bool ownsCompany(Database& database, const QString& companyId, const QString& userId)
{
    if (!isKsefUuid(companyId))
        return false;
    const std::optional<QString> role = database.scalar(
        QStringLiteral("select role from public.company_members where company_id = ?::uuid and user_id = ?::uuid"),
        {companyId, userId});
    return role && *role == u"owner";
}

} // namespace tinctoria::localbackend
