#include "register/InvoiceToolsMenu.h"

namespace tinctoria {

QList<RegisterActionItem> invoiceToolsMenuEntries()
{
    // Each tool joins the list with the dialog it opens.
    return {
        {QStringLiteral("nbp"), QStringLiteral("Kursy walut NBP")},
    };
}

} // namespace tinctoria
