#pragma once
// The entries of the register's header menus that start the sales-invoice tools: "Ustawienia i narzędzia",
// "Narzędzia fakturowania" and "Biuro faktur". Each entry's key is what its menu reports when it is chosen.

#include "register/RegisterActionItem.h"

#include <QList>

namespace tinctoria {

// "Ustawienia i narzędzia".
QList<RegisterActionItem> settingsMenuItems();
// "Narzędzia fakturowania", in the menu's order; the logo only where a file can be picked.
QList<RegisterActionItem> invoiceToolsMenuEntries(bool canPickFiles);
// "Biuro faktur"; the recurring entry counts the cycles due, "Cykliczne (2)", or reads "Cykliczne" with none.
QList<RegisterActionItem> officeMenuEntries(qsizetype dueRecurring);

} // namespace tinctoria
