#pragma once
// The paint supplier editor's fields and checks ("Dodaj dostawcę" / "Edytuj dostawcę"), without widgets.

#include "records/CompanyLookupResult.h"
#include "records/PaintSupplier.h"

#include <QString>

#include <optional>

namespace tinctoria {

struct PaintSupplierFields {
    QString taxId;
    QString logoId;
    QString name;
    QString address;
    QString contactPerson;
    QString phone;
    QString email;
    QString notes;

    static PaintSupplierFields from(const std::optional<PaintSupplier>& supplier);
};

// The save checks: name and phone first, then a tax number that is given but not valid. None when it may be saved.
std::optional<QString> paintSupplierSaveRefusal(const PaintSupplierFields& fields);

// The supplier as saved: `id`, every text trimmed and the tax number as its digits alone.
PaintSupplier paintSupplierFromFields(const PaintSupplierFields& fields, const QString& id);

// The lookup's refusal of the tax number before anything is asked; none when it may be looked up.
std::optional<QString> paintSupplierLookupRefusal(const QString& taxIdText);
// "Dane pobrane: <source>. Sprawdź je przed zapisaniem. …".
QString paintSupplierLookupSuccess(const CompanyLookupResult& result);

inline const QString paintSupplierLookupFailedText =
    QStringLiteral("Nie udało się pobrać danych. Sprawdź NIP i połączenie. Możesz wpisać dane ręcznie.");
inline const QString paintSupplierSavedText = QStringLiteral("Dostawca został zapisany.");

} // namespace tinctoria
