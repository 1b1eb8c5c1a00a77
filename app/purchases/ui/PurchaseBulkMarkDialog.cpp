/*
 * Builds the question asked before one status is put on several invoices. It only constructs the
 * dialog and hands it back; showing it and acting on the answer are the caller's part.
 */
#include "purchases/ui/PurchaseBulkMarkDialog.h"

#include "shell/ui/ConfirmDialog.h"

namespace tinctoria {

ConfirmDialog* purchaseBulkMarkDialog(QWidget* parent, int count, PurchaseStatus status)
{
    // The count fills %1 first and the label %2 last, so 3 invoices read "Oznaczyć 3 faktur:
    // <label>?".
    const QString title = QStringLiteral("Oznaczyć %1 faktur: %2?").arg(count).arg(purchaseStatusLabel(status));
    ConfirmAnswers answers;
    answers.confirmName = QStringLiteral("purchase-bulk-confirm");
    answers.confirmText = QStringLiteral("Potwierdź");
    answers.cancelName = QStringLiteral("purchase-bulk-cancel");
    // The title is the question: the dialog then shows the explanation alone below it.
    return new ConfirmDialog(parent, QStringLiteral("purchase-bulk-dialog"), title, title,
                             QStringLiteral("To własne oznaczenie organizacyjne. Nie księguje dokumentów, nie zmienia "
                                            "płatności i nie wysyła ich do księgowej."),
                             answers);
}

} // namespace tinctoria
