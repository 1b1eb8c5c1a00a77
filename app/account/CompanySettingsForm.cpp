/*
 * Converts the company's settings between stored values and the texts a dialog edits, and decides
 * whether the edited texts may be saved. Prefilling formats the numbers; the check parses them
 * again, tests the ranges and the NIP, and returns either a complete profile or a stop. The first
 * failed test ends the check, so their order decides which message appears.
 */
#include "account/CompanySettingsForm.h"

#include "base/Validation.h"
#include "store/WorkshopData.h"

#include <QLocale>

#include <cmath>

namespace tinctoria {

const QStringList& currencyChoices()
{
    static const QStringList choices{QStringLiteral("PLN"), QStringLiteral("EUR"), QStringLiteral("USD"),
                                     QStringLiteral("CZK")};
    return choices;
}

const QStringList& areaUnitChoices()
{
    static const QStringList choices{QStringLiteral("m²"), QStringLiteral("ft²")};
    return choices;
}

const QStringList& weightUnitChoices()
{
    static const QStringList choices{QStringLiteral("kg"), QStringLiteral("g"), QStringLiteral("lb")};
    return choices;
}

// Rounds to a whole number, so 7.6 is shown as 8.
QString vatRateText(double rate) { return QString::number(rate, 'f', 0); }

QString paintNormText(double norm)
{
    QString text = QString::number(norm, 'f', 3);
    // Three decimals guarantee a point, which ends the stripping before it reaches the whole part:
    // 10 becomes "10.000", then "10.", then "10".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString rimNormText(double norm)
{
    // Written as a negation so that NaN, which fails every comparison, also gives the empty text.
    if (!(norm > 0))
        return QString();
    QString text = QString::number(norm, 'g', QLocale::FloatingPointShortest);
    // The shortest form of 2.0 is "2", which becomes "2.0"; a text with an exponent is left alone.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

CompanySettingsForm prefilledCompanySettings(const WorkshopData& data)
{
    CompanySettingsForm form;
    form.name = data.companyName.value_or(QString());
    form.taxId = data.companyTaxId;
    form.address = data.companyAddress;
    form.phone = data.companyPhone;
    form.email = data.companyEmail;
    form.vatRate = vatRateText(data.vatRate);
    form.paintNorm = paintNormText(data.powderKgPerM2);
    form.rimNorm = rimNormText(data.powderKgPerWheel);
    form.currency = data.currency;
    form.areaUnit = data.areaUnit;
    form.weightUnit = data.weightUnit;
    return form;
}

CompanySettingsCheck checkCompanySettings(const CompanySettingsForm& form)
{
    // An unreadable VAT rate falls back to 23, while an unreadable paint norm becomes 0 and is
    // refused below.
    const double vatRate = parseDecimal(form.vatRate).value_or(23.0);
    const double paintNorm = parseDecimal(form.paintNorm).value_or(0.0);
    // A blank field means 0, no rim norm set. A filled field that does not parse leaves the
    // optional empty, which stops the save.
    std::optional<double> rimNorm = 0.0;
    if (!form.rimNorm.trimmed().isEmpty())
        rimNorm = parseDecimal(form.rimNorm);

    if (!rimNorm || !std::isfinite(*rimNorm) || *rimNorm < 0 || *rimNorm > 10 || (*rimNorm > 0 && *rimNorm < 0.001))
        return CompanySettingsStop{rimNormRangeText};
    // Trimming serves the length test only; the profile receives the name as typed.
    if (form.name.trimmed().size() < 2)
        return CompanySettingsStop{};
    // "nan" and "inf" read as numbers; neither may reach the company row.
    if (!std::isfinite(vatRate) || vatRate < 0 || vatRate > 100)
        return CompanySettingsStop{};
    if (!std::isfinite(paintNorm) || paintNorm <= 0 || paintNorm > 10)
        return CompanySettingsStop{};

    // Separators are dropped, so "12-34" is checked and saved as "1234". A text without digits
    // counts as no NIP and passes.
    QString nipDigits;
    for (const QChar c : form.taxId) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            nipDigits.append(c);
    }
    if (!nipDigits.isEmpty() && !isValidNip(nipDigits))
        return CompanySettingsStop{invalidNipText};

    CompanyProfileEdit profile;
    profile.name = form.name;
    profile.taxId = nipDigits;
    profile.address = form.address;
    profile.phone = form.phone;
    profile.email = form.email;
    profile.vatRate = vatRate;
    profile.powderKgPerM2 = paintNorm;
    profile.powderKgPerWheel = *rimNorm;
    profile.currency = form.currency;
    profile.areaUnit = form.areaUnit;
    profile.weightUnit = form.weightUnit;
    return profile;
}

} // namespace tinctoria
