/*
 * Moves a paint supplier between its record and the editor's texts, and decides whether those
 * texts may be saved or looked up. A record is copied into fields as it stands;
 * paintSupplierSaveRefusal judges them and paintSupplierFromFields builds the record again. The
 * builder checks nothing itself, so the refusal has to be asked first. Checks and builder alike
 * reduce the tax number with rules::taxNumberDigits, so the digits that were checked are the
 * digits that are stored.
 */
#include "stock/PaintSupplierForm.h"

#include "base/Validation.h"
#include "store/AppStoreRules.h"

namespace tinctoria {

PaintSupplierFields PaintSupplierFields::from(const std::optional<PaintSupplier>& supplier)
{
    PaintSupplierFields fields;
    // Without a supplier every field stays an empty string.
    if (!supplier)
        return fields;
    fields.taxId = supplier->taxId;
    fields.logoId = supplier->logoId;
    fields.name = supplier->name;
    fields.address = supplier->address;
    fields.contactPerson = supplier->contactPerson;
    fields.phone = supplier->phone;
    fields.email = supplier->email;
    fields.notes = supplier->notes;
    return fields;
}

std::optional<QString> paintSupplierSaveRefusal(const PaintSupplierFields& fields)
{
    if (fields.name.trimmed().isEmpty() || fields.phone.trimmed().isEmpty())
        return QStringLiteral("Uzupełnij nazwę firmy i numer telefonu.");
    // The blank test comes first because the tax number is optional when saving; the lookup below
    // has no such exception.
    if (!fields.taxId.trimmed().isEmpty() && !isValidNip(rules::taxNumberDigits(fields.taxId)))
        return QStringLiteral("Popraw NIP lub pozostaw to pole puste.");
    return std::nullopt;
}

PaintSupplier paintSupplierFromFields(const PaintSupplierFields& fields, const QString& id)
{
    PaintSupplier supplier;
    supplier.id = id;
    supplier.name = fields.name.trimmed();
    supplier.contactPerson = fields.contactPerson.trimmed();
    supplier.phone = fields.phone.trimmed();
    supplier.email = fields.email.trimmed();
    supplier.notes = fields.notes.trimmed();
    supplier.logoId = fields.logoId.trimmed();
    supplier.taxId = rules::taxNumberDigits(fields.taxId);
    supplier.address = fields.address.trimmed();
    return supplier;
}

std::optional<QString> paintSupplierLookupRefusal(const QString& taxIdText)
{
    if (isValidNip(rules::taxNumberDigits(taxIdText)))
        return std::nullopt;
    return QStringLiteral("Podaj prawidłowy, 10-cyfrowy NIP.");
}

QString paintSupplierLookupSuccess(const CompanyLookupResult& result)
{
    return QStringLiteral("Dane pobrane: ") + result.source
           + QStringLiteral(". Sprawdź je przed zapisaniem. Telefon i osobę kontaktową uzupełnij samodzielnie.");
}

} // namespace tinctoria
