/*
 * Converts between a stored firm and the editor's fields. An edit starts with
 * WorkshopSupplierFields::from, then workshopSupplierNameError checks the name, and
 * workshopSupplierFromFields builds the firm to save.
 */
#include "stock/WorkshopSupplierForm.h"

#include "stock/WorkshopSupplierDirectory.h"

namespace tinctoria {

WorkshopSupplierFields WorkshopSupplierFields::from(const std::optional<WorkshopSupplier>& supplier)
{
    WorkshopSupplierFields fields;
    if (!supplier) {
        fields.category = defaultSupplierCategory;
        return fields;
    }
    fields.name = supplier->name;
    // Resolved rather than copied, so a firm stored with a blank category opens as "Inne" and is
    // saved with that category from then on.
    fields.category = supplierCategoryOf(*supplier);
    fields.contactPerson = supplier->contactPerson;
    fields.phone = supplier->phone;
    fields.email = supplier->email;
    fields.website = supplier->website;
    fields.taxId = supplier->taxId;
    fields.address = supplier->address;
    fields.notes = supplier->notes;
    fields.preferred = supplier->preferred;
    return fields;
}

std::optional<QString> workshopSupplierNameError(const WorkshopSupplierFields& fields)
{
    if (fields.name.trimmed().isEmpty())
        return QStringLiteral("Wpisz nazwę firmy.");
    return std::nullopt;
}

// Does not check the name itself, so workshopSupplierNameError has to be asked first. Whoever
// calls it picks the id: the firm's own for an edit, a fresh one for a new firm.
WorkshopSupplier workshopSupplierFromFields(const WorkshopSupplierFields& fields, const QString& id)
{
    WorkshopSupplier supplier;
    supplier.id = id;
    supplier.name = fields.name.trimmed();
    supplier.category = fields.category.trimmed().isEmpty() ? otherSupplierCategory : fields.category;
    supplier.contactPerson = fields.contactPerson.trimmed();
    supplier.phone = fields.phone.trimmed();
    supplier.email = fields.email.trimmed();
    supplier.website = fields.website.trimmed();
    supplier.taxId = fields.taxId.trimmed();
    supplier.address = fields.address.trimmed();
    supplier.notes = fields.notes.trimmed();
    supplier.preferred = fields.preferred;
    return supplier;
}

} // namespace tinctoria
