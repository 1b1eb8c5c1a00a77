#pragma once
// The suppliers directory's editor ("Nowy dostawca" / "Edytuj dostawcę") without widgets: its fields, the check of
// the name and the firm it saves.

#include "records/WorkshopSupplier.h"

#include <QString>

#include <optional>

namespace tinctoria {

struct WorkshopSupplierFields {
    QString name;
    QString category;
    QString contactPerson;
    QString phone;
    QString email;
    QString website;
    QString taxId;
    QString address;
    QString notes;
    bool preferred = false;

    // Prefilled from the firm; empty, "Zawieszki lakiernicze" and not preferred for a new one.
    static WorkshopSupplierFields from(const std::optional<WorkshopSupplier>& supplier);
};

// "Wpisz nazwę firmy." when the name is empty after trimming; none when the firm may be saved.
std::optional<QString> workshopSupplierNameError(const WorkshopSupplierFields& fields);

// The firm as saved under `id`: the eight texts trimmed, the category chosen ("Inne" when none was) and the flag.
WorkshopSupplier workshopSupplierFromFields(const WorkshopSupplierFields& fields, const QString& id);

} // namespace tinctoria
