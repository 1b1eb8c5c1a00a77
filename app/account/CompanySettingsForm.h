#pragma once
// The company settings dialog's fields as texts, how they are filled from the store and how they are checked
// before the save, without a screen.

#include "store/CompanyEdits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace tinctoria {

struct WorkshopData;

// What the dialog holds while it is open: the eight text fields and the three drop-downs.
struct CompanySettingsForm {
    QString name;
    QString taxId;
    QString address;
    QString phone;
    QString email;
    QString vatRate;
    QString paintNorm;
    QString rimNorm;
    QString currency;
    QString areaUnit;
    QString weightUnit;

    bool operator==(const CompanySettingsForm&) const = default;
};

// The fixed entries of the three drop-downs.
const QStringList& currencyChoices();
const QStringList& areaUnitChoices();
const QStringList& weightUnitChoices();

CompanySettingsForm prefilledCompanySettings(const WorkshopData& data);
// 23.0 is shown as 23.
QString vatRateText(double rate);
// Three decimals at most, without trailing zeros: 0.125 stays, 2.0 is shown as 2.
QString paintNormText(double norm);
// The number's usual text above 0 (a whole number keeps its ".0"); empty when not set.
QString rimNormText(double norm);

inline const QString rimNormRangeText = QStringLiteral("Podaj normę felg od 0,001 do 10 kg albo pozostaw pole puste.");
inline const QString invalidNipText = QStringLiteral("Podaj prawidłowy NIP lakierni.");

// The outcome of checking the form: the profile to save, or a stop, with the text to show when the stop explains
// itself (an invalid rim norm or NIP); a short name, a VAT or a paint norm out of range stop without a word.
struct CompanySettingsStop {
    std::optional<QString> message;
    bool operator==(const CompanySettingsStop&) const = default;
};
using CompanySettingsCheck = std::variant<CompanyProfileEdit, CompanySettingsStop>;

// The logo is not part of the check: the caller adds a newly picked one to the profile.
CompanySettingsCheck checkCompanySettings(const CompanySettingsForm& form);

} // namespace tinctoria
