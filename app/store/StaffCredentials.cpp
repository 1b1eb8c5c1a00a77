/*
 * Derives a worker's sign-in address and password from code and PIN; both builders normalise the
 * code themselves, so differently typed forms give one account.
 */
#include "store/StaffCredentials.h"

#include <QRegularExpression>

namespace tinctoria {

QString normalizeStaffCode(const QString& code)
{
    static const QRegularExpression outside(QStringLiteral("[^A-Z0-9]"));
    // Upper-casing has to come before the removal, which would otherwise drop lower-case letters:
    // " ab-2c " becomes "AB2C".
    return code.trimmed().toUpper().remove(outside);
}

bool isValidStaffCode(const QString& normalizedCode)
{
    // Normalising keeps 0 and 1, so they are refused here.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z2-9]{10}$"));
    return pattern.match(normalizedCode).hasMatch();
}

bool isValidStaffPin(const QString& trimmedPin)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{6}$"));
    return pattern.match(trimmedPin).hasMatch();
}

QString staffEmail(const QString& code, const QString& signInDomain)
{
    return QStringLiteral("staff-") + normalizeStaffCode(code).toLower() + QLatin1Char('@') + signInDomain;
}

QString staffPassword(const QString& code, const QString& pin, const QString& passwordPrefix)
{
    return passwordPrefix + normalizeStaffCode(code) + QLatin1Char(':') + pin.trimmed();
}

} // namespace tinctoria
