#include "register/RegisterMenuEntries.h"

namespace tinctoria {

QList<RegisterActionItem> settingsMenuItems()
{
    return {{QStringLiteral("settings"), QStringLiteral("Ustawienia faktur i numeracja")},
            {QStringLiteral("tools"), QStringLiteral("Narzędzia i eksport")}};
}

QList<RegisterActionItem> invoiceToolsMenuEntries(bool canPickFiles)
{
    QList<RegisterActionItem> entries{{QStringLiteral("catalog"), QStringLiteral("Katalog usług i cen")}};
    if (canPickFiles)
        entries.append({QStringLiteral("logo"), QStringLiteral("Logo lakierni na fakturach")});
    entries.append({QStringLiteral("accountant"), QStringLiteral("Paczka dla księgowej")});
    entries.append({QStringLiteral("recurring"), QStringLiteral("Faktury cykliczne — szkice")});
    entries.append({QStringLiteral("vat"), QStringLiteral("Sprawdź kontrahenta i rachunek VAT")});
    entries.append({QStringLiteral("nbp"), QStringLiteral("Kursy walut NBP")});
    return entries;
}

QList<RegisterActionItem> officeMenuEntries(qsizetype dueRecurring)
{
    return {{QStringLiteral("ledger"), QStringLiteral("Rozrachunki")},
            {QStringLiteral("calendar"), QStringLiteral("Terminarz")},
            {QStringLiteral("catalog"), QStringLiteral("Usługi i ceny")},
            {QStringLiteral("recurring"),
             dueRecurring > 0 ? QStringLiteral("Cykliczne (%1)").arg(dueRecurring) : QStringLiteral("Cykliczne")},
            {QStringLiteral("accountant"), QStringLiteral("Paczka dla księgowej")}};
}

} // namespace tinctoria
