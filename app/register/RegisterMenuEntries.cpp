#include "register/RegisterMenuEntries.h"

namespace tinctoria {

QList<RegisterMenuEntry> settingsMenuItems()
{
    return {{QStringLiteral("settings"), QStringLiteral("Ustawienia faktur i numeracja")}};
}

QList<RegisterMenuEntry> invoiceToolsMenuEntries(bool canPickFiles)
{
    QList<RegisterMenuEntry> entries{{QStringLiteral("catalog"), QStringLiteral("Katalog usług i cen")}};
    if (canPickFiles)
        entries.append({QStringLiteral("logo"), QStringLiteral("Logo lakierni na fakturach")});
    entries.append({QStringLiteral("vat"), QStringLiteral("Sprawdź kontrahenta i rachunek VAT")});
    entries.append({QStringLiteral("nbp"), QStringLiteral("Kursy walut NBP")});
    return entries;
}

QList<RegisterMenuEntry> officeMenuEntries() { return {{QStringLiteral("catalog"), QStringLiteral("Usługi i ceny")}}; }

} // namespace tinctoria
