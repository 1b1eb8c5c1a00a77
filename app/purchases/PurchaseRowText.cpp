/*
 * Words the amount and payment cell of one invoice row. It combines three sources held by the
 * purchases state: the issuer's claims in the XML, the balance of the own payment register, and
 * the pending entries. Each source may be missing, and the texts then fall back.
 */
#include "purchases/PurchaseRowText.h"

#include "einvoicing/FaXmlLabels.h"
#include "einvoicing/PurchaseInvoiceMeta.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchasesState.h"

namespace tinctoria {

QString purchaseGrossText(const PurchaseInvoiceMeta& row)
{
    return formatXmlAmount(row.grossAmount()) + u' ' + row.currency();
}

PurchasePaymentCellText purchasePaymentText(const PurchasesState& state, const PurchaseInvoiceMeta& row)
{
    const std::shared_ptr<const PurchasePaymentBalance> balance = state.paymentBalanceOf(row);
    const auto parsed = state.parsedDocuments().constFind(row.ksefNumber());
    const bool hasXml = parsed != state.parsedDocuments().constEnd();
    PurchasePaymentCellText text;
    // The first match wins. The issuer's full payment beats the register, but its partial payment
    // gives way once the register has entries. The sign check keeps an invoice of zero or negative
    // gross from reading as paid merely because nothing remains.
    if (state.deadlineOf(row).state == PurchaseDeadlineState::reportedPaid)
        text.status = QStringLiteral("Zapłacona wg wystawcy");
    else if (hasXml && parsed->isPartlyPaidPerIssuer() && !(balance && balance->hasEntries()))
        text.status = QStringLiteral("Częściowo zapłacona wg wystawcy");
    else if (balance && balance->remaining().isZero() && balance->basis().grossMinorUnits().sign() > 0)
        text.status = QStringLiteral("Zapłacona");
    else if (balance)
        text.status = balance->statusText();
    else
        text.status = QStringLiteral("Nieustalona");
    text.onInvoice =
        QStringLiteral("Na fakturze: ") + (hasXml ? parsed->paymentFormsText() : QStringLiteral("brak XML"));
    if (balance && !balance->methods().isEmpty())
        text.paidBy = QStringLiteral("Zapłata: ") + balance->methodsText();
    text.pending = state.paymentStore().hasPending(row.ksefNumber());
    // A correction with a negative gross gets no offer, whatever its amount due.
    text.offerMarkPaid =
        balance && balance->amountDue() > BigInteger(0) && balance->basis().grossMinorUnits() > BigInteger(0);
    return text;
}

} // namespace tinctoria
