#include "KsefCompanyOwner.h"

#include <QRegularExpression>

namespace tinctoria::localbackend {

bool ownsCompany(Database& database, const QString& companyId, const QString& userId)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    if (!uuid.match(companyId).hasMatch())
        return false;
    const std::optional<QString> role = database.scalar(
        QStringLiteral("select role from public.company_members where company_id = ?::uuid and user_id = ?::uuid"),
        {companyId, userId});
    return role && *role == u"owner";
}

} // namespace tinctoria::localbackend
