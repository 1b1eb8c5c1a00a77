/*
 * Decides from the store's rights who sees the work organisation menu and which entries it holds,
 * and gives each entry its shown text and its key. The menu test is the union of the entries'
 * conditions, so the menu shows exactly when the list isn't empty; a changed condition has to be
 * changed in both.
 */
#include "tracking/WorkOrganizationEntries.h"

#include "store/AppStore.h"

namespace tinctoria {

bool showsWorkOrganizationMenu(const AppStore& store)
{
    return store.isOwner() || store.data().canEditOrders || store.mayManageEmployees();
}

QList<WorkOrganizationEntry> workOrganizationEntries(const AppStore& store)
{
    QList<WorkOrganizationEntry> entries;
    if (store.mayManageEmployees())
        entries.append(WorkOrganizationEntry::blockers);
    if (store.isOwner() || store.data().canEditOrders)
        entries.append(WorkOrganizationEntry::bulk);
    if (store.isOwner())
        entries.append(WorkOrganizationEntry::policy);
    return entries;
}

QString workOrganizationEntryText(WorkOrganizationEntry entry)
{
    switch (entry) {
    case WorkOrganizationEntry::blockers:
        return QStringLiteral("Co blokuje zlecenia?");
    case WorkOrganizationEntry::bulk:
        return QStringLiteral("Czynności zbiorcze");
    case WorkOrganizationEntry::policy:
        return QStringLiteral("Zasady wydania");
    }
    // Reached only by a value outside the enum, which gives an empty text.
    return {};
}

QString workOrganizationEntryKey(WorkOrganizationEntry entry)
{
    switch (entry) {
    case WorkOrganizationEntry::blockers:
        return QStringLiteral("blockers");
    case WorkOrganizationEntry::bulk:
        return QStringLiteral("bulk");
    case WorkOrganizationEntry::policy:
        return QStringLiteral("policy");
    }
    return {};
}

} // namespace tinctoria
