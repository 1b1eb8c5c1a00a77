#pragma once
// The entries of the order list's "Organizacja pracy" menu and who is offered each.

#include <QList>
#include <QString>

namespace tinctoria {

class AppStore;

enum class WorkOrganizationEntry {
    blockers, // "Co blokuje zlecenia?": the release review
    bulk,     // "Czynności zbiorcze": the bulk actions over the orders the list shows
    policy,   // "Zasady wydania": the release rules
};

// The menu itself: for the owner, a member who edits orders or one who manages the team.
bool showsWorkOrganizationMenu(const AppStore& store);
// The entries the member is offered, in menu order.
QList<WorkOrganizationEntry> workOrganizationEntries(const AppStore& store);
QString workOrganizationEntryText(WorkOrganizationEntry entry);
// "blockers", "bulk", "policy".
QString workOrganizationEntryKey(WorkOrganizationEntry entry);

} // namespace tinctoria
