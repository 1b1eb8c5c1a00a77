/*
 * Builds the question asked before a ZIP of purchase invoices is prepared; the caller gets a new
 * dialog and learns the answer by running it, as the purchases screen does through askToConfirm.
 */
#include "purchases/ui/PurchaseZipDialog.h"

#include "shell/ui/ConfirmDialog.h"

namespace tinctoria {

ConfirmDialog* purchaseZipDialog(QWidget* parent, int count)
{
    // A count of 12 gives "Paczka 12 faktur", used for both title arguments below.
    const QString title = QStringLiteral("Paczka %1 faktur").arg(count);
    ConfirmAnswers answers;
    answers.confirmName = QStringLiteral("purchase-zip-confirm");
    answers.confirmText = QStringLiteral("Przygotuj ZIP");
    answers.cancelName = QStringLiteral("purchase-zip-cancel");
    return new ConfirmDialog(
        parent, QStringLiteral("purchase-zip-dialog"), title, title,
        QStringLiteral("Zapisz ZIP z oryginałami XML, podglądami PDF i zestawieniem CSV widocznych "
                       "pozycji. Brakujące XML zostaną pobrane z KSeF. Paczka zawiera dane "
                       "kontrahentów i własne notatki, nie jest szyfrowana. Nie zostanie wysłana "
                       "automatycznie."),
        answers);
}

} // namespace tinctoria
