#include "register/InvoiceCardButtons.h"

#include "register/InvoiceRegisterState.h"

namespace tinctoria {

QList<InvoiceCardButton> invoiceCardButtons(const InvoiceRegisterState& state, const Invoice& document)
{
    QList<InvoiceCardButton> buttons;
    if (document.state == u"draft")
        buttons.append({QStringLiteral("edit"), QStringLiteral("Dokończ szkic"), QString(), !state.acting()});
    return buttons;
}

} // namespace tinctoria
