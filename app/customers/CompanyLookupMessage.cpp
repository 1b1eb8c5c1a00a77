/*
 * Builds the message of a successful lookup and later recognises it by its opening words alone.
 * The prefix must stay the same in both functions, and a failure text must not begin with it.
 */
#include "customers/CompanyLookupMessage.h"

#include <QStringList>

namespace tinctoria {

QString companyLookupSuccessMessage(const CompanyLookupResult& result)
{
    QStringList parts{QStringLiteral("Dane pobrane: ") + result.source};
    if (!result.regon.isEmpty())
        parts.append(QStringLiteral("REGON ") + result.regon);
    if (!result.status.isEmpty())
        parts.append(result.status);
    return parts.join(QStringLiteral(" • "));
}

bool isCompanyLookupSuccessMessage(const QString& message)
{
    return message.startsWith(QStringLiteral("Dane pobrane"));
}

} // namespace tinctoria
