/*
 * Builds the key and label pairs of the register's header menus and checks a list of documents for
 * unsynced issued ones. Each menu function makes a fresh list from its one argument and keeps no
 * state, so a menu has to be built again when that argument changes. The order of the entries in
 * the code is the order of the list.
 */
#include "register/RegisterMenuEntries.h"

#include <algorithm>

namespace tinctoria {

QList<RegisterActionItem> settingsMenuItems(bool owner)
{
    QList<RegisterActionItem> entries{{QStringLiteral("settings"), QStringLiteral("Ustawienia faktur i numeracja")}};
    // Added between the two fixed entries, so an owner gets three entries with this one in the
    // middle and anyone else gets two.
    if (owner)
        entries.append({QStringLiteral("ksef-production"), QStringLiteral("Połączenie produkcyjne KSeF")});
    entries.append({QStringLiteral("tools"), QStringLiteral("Narzędzia i eksport")});
    return entries;
}

QList<RegisterActionItem> invoiceToolsMenuEntries(bool canPickFiles)
{
    QList<RegisterActionItem> entries{{QStringLiteral("catalog"), QStringLiteral("Katalog usług i cen")}};
    // The same flag is tested twice because the entries it governs stand at different places: ten
    // entries with a file picker, seven without.
    if (canPickFiles) {
        entries.append({QStringLiteral("logo"), QStringLiteral("Logo lakierni na fakturach")});
        entries.append({QStringLiteral("bank"), QStringLiteral("Import wpłat z CSV")});
    }
    entries.append({QStringLiteral("accountant"), QStringLiteral("Paczka dla księgowej")});
    entries.append({QStringLiteral("recurring"), QStringLiteral("Faktury cykliczne — szkice")});
    entries.append({QStringLiteral("vat"), QStringLiteral("Sprawdź kontrahenta i rachunek VAT")});
    entries.append({QStringLiteral("nbp"), QStringLiteral("Kursy walut NBP")});
    entries.append({QStringLiteral("purchases"), QStringLiteral("Połączenie produkcyjne KSeF")});
    if (canPickFiles)
        entries.append({QStringLiteral("purchase"), QStringLiteral("Podgląd faktury zakupowej XML")});
    entries.append({QStringLiteral("readiness"), QStringLiteral("Gotowość KSeF i zakres obsługi")});
    return entries;
}

QList<RegisterActionItem> officeMenuEntries(qsizetype dueRecurring)
{
    // The key "recurring" stays the same whatever the count, so only the label varies: 3 gives
    // "Cykliczne (3)", while zero or less gives the plain word.
    return {{QStringLiteral("ledger"), QStringLiteral("Rozrachunki")},
            {QStringLiteral("calendar"), QStringLiteral("Terminarz")},
            {QStringLiteral("catalog"), QStringLiteral("Usługi i ceny")},
            {QStringLiteral("recurring"),
             dueRecurring > 0 ? QStringLiteral("Cykliczne (%1)").arg(dueRecurring) : QStringLiteral("Cykliczne")},
            {QStringLiteral("accountant"), QStringLiteral("Paczka dla księgowej")}};
}

bool isUnsyncedIssued(const QList<Invoice>& documents)
{
    // Drafts with revision 0 do not count, and an empty list gives false.
    return std::any_of(documents.begin(), documents.end(),
                       [](const Invoice& document) { return document.state == u"issued" && document.revision == 0; });
}

} // namespace tinctoria
