#pragma once

#include "base/Json.h"
#include "invoices/model/InvoiceLine.h"

#include <QString>

#include <optional>

namespace tinctoria {

// The entry dialog of the service catalogue ("Nowa usługa" / "Edytuj usługę"): its texts, the VAT rate (none until
// chosen for a new entry without a default rate), the gross tick and the error line.
struct ServiceEntryForm {
    QString name;
    QString unit;
    QString price;
    std::optional<QString> vat;
    bool gross = false;
    std::optional<QString> error;
    bool isNew = true;

    // A new entry: no name or price, "m²", the settings' default rate (none when they have none), net.
    static ServiceEntryForm forNew(const Json& settings);
    // An existing entry as it is stored, its price with two decimals and a decimal comma.
    static ServiceEntryForm forEntry(const InvoiceLine& entry);
};

// "Dodaj" / "Zastosuj": the entry the form stands for (one unit, no discount, the price in grosze), or none with
// the error set when a rate is missing, the name or unit is blank, or the price is no number from 0 to 10000000.
std::optional<InvoiceLine> applyServiceEntry(ServiceEntryForm& form);

// The row's second line in the catalogue: "120,50 zł / m² · VAT 23 · brutto".
QString serviceCatalogEntryText(const InvoiceLine& entry);

} // namespace tinctoria
