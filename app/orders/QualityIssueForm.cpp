/*
 * Supplies the issue types from one list built on first use, and reads amounts so that text that
 * does not parse and a value that is not finite both become 0.
 */
#include "orders/QualityIssueForm.h"

#include "base/Validation.h"

#include <cmath>

namespace tinctoria {

const QList<QualityIssueType>& qualityIssueTypes()
{
    static const QList<QualityIssueType> types{
        {QStringLiteral("defect"), QStringLiteral("Wada")},
        {QStringLiteral("rework"), QStringLiteral("Ponowne malowanie")},
        {QStringLiteral("rejected"), QStringLiteral("Odrzucone")},
    };
    return types;
}

double qualityIssueAmount(const QString& text)
{
    const double value = parseDecimal(text).value_or(0.0);
    return std::isfinite(value) ? value : 0.0;
}

} // namespace tinctoria
