/*
 * Chooses the few buttons on a document's card from its state, kind and balance. Viewing and PDF
 * come first, then the step that moves the document on, then payment or refund. Whether the
 * register is busy affects only if a button can be pressed, not which ones appear.
 */
#include "register/InvoiceCardButtons.h"

#include "invoices/model/ReceiptSettlement.h"
#include "register/InvoiceAmounts.h"
#include "register/InvoiceRegisterState.h"

namespace tinctoria {

QList<InvoiceCardButton> invoiceCardButtons(const InvoiceRegisterState& state, const Invoice& document)
{
    // Viewing ignores this flag and stays enabled while another action runs.
    const bool idle = !state.acting();
    QList<InvoiceCardButton> buttons{
        {QStringLiteral("view"), QStringLiteral("Podgląd"), QStringLiteral("search"), true},
        {QStringLiteral("pdf"), QStringLiteral("PDF"), QStringLiteral("pdf"), idle},
    };
    const bool issued = document.state == u"issued";
    // The card shows one of the two ways to finish a proforma, whereas the menu may list both.
    if (issued && document.kind == u"proforma" && !isConverted(document)) {
        // A proforma that advances have started to settle ends with its final invoice; else it becomes an invoice.
        if (!settlementDocumentsOfProforma(document.id, state.documents()).isEmpty())
            buttons.append({QStringLiteral("final"), QStringLiteral("Faktura końcowa"), QString(), idle});
        else
            buttons.append({QStringLiteral("copy"), QStringLiteral("Wystaw fakturę z proformy"), QString(), idle});
    }
    if (document.state == u"draft")
        buttons.append({QStringLiteral("edit"), QStringLiteral("Dokończ szkic"), QString(), idle});
    // Separate from the proforma branch, so an open proforma with a balance gets both its invoice
    // button and a payment button. A balance of 0 adds nothing.
    if (issued && !isConverted(document)) {
        const qint64 toPay = invoiceAmounts(document).toPay;
        if (toPay < 0)
            buttons.append(
                {QStringLiteral("pay"), QStringLiteral("Zarejestruj zwrot"), QStringLiteral("refund"), idle});
        else if (toPay > 0)
            buttons.append({QStringLiteral("pay"), QStringLiteral("Dodaj wpłatę"), QStringLiteral("wallet"), idle});
    }
    return buttons;
}

} // namespace tinctoria
