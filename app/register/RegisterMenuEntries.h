#pragma once
// The entries of the register's header menus that start the sales-invoice tools: "Ustawienia i narzędzia",
// "Narzędzia fakturowania" and "Biuro faktur". Each entry's key is what its menu reports when it is chosen.

#include "invoices/model/Invoice.h"
#include "register/RegisterActionItem.h"

#include <QList>

namespace tinctoria {

// "Ustawienia i narzędzia"; the production connection only for the owner.
QList<RegisterActionItem> settingsMenuItems(bool owner);
// "Narzędzia fakturowania", in the menu's order; the logo and the bank import only where a file can be picked.
QList<RegisterActionItem> invoiceToolsMenuEntries(bool canPickFiles);
// "Biuro faktur"; the recurring entry counts the cycles due, "Cykliczne (2)", or reads "Cykliczne" with none.
QList<RegisterActionItem> officeMenuEntries(qsizetype dueRecurring);

// Some issued document has never reached the shared register (revision 0): the tools offer the move to it.
bool isUnsyncedIssued(const QList<Invoice>& documents);

} // namespace tinctoria
