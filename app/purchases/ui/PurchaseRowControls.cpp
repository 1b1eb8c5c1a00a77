/*
 * Builds the controls that sit in an invoice row and carry their clicks to the state. No handler
 * acts on the state directly: each one goes through `afterRowEvent`, which queues the action until
 * the control's own event is over. The handlers keep a plain pointer to the state, so the controls
 * must not outlive it, while the queued action guards itself.
 */
#include "purchases/ui/PurchaseRowControls.h"

#include "base/StartDetached.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchaseRowText.h"
#include "purchases/PurchasesState.h"
#include "purchases/ui/PurchasePaymentCell.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QCheckBox>
#include <QToolButton>

namespace tinctoria {

// The queued call belongs to `state`, not to the control, so it still runs when the row has been
// deleted in between. If the state goes first, the action is dropped.
void afterRowEvent(PurchasesState& state, std::function<void(PurchasesState&)> action)
{
    QPointer<PurchasesState> target(&state);
    QMetaObject::invokeMethod(
        &state,
        [target, action = std::move(action)] {
            if (target)
                action(*target);
        },
        Qt::QueuedConnection);
}

QCheckBox* purchaseSelectBox(PurchasesState& state, const QString& ksefNumber, QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QStringLiteral("purchase-select-") + ksefNumber);
    // Set before the signal is connected; otherwise building a ticked row would itself queue a
    // `setSelected`.
    box->setChecked(state.selection().contains(ksefNumber));
    PurchasesState* target = &state;
    QObject::connect(box, &QCheckBox::toggled, box, [target, ksefNumber](bool checked) {
        afterRowEvent(*target,
                      [ksefNumber, checked](PurchasesState& state) { state.setSelected(ksefNumber, checked); });
    });
    return box;
}

QWidget* purchasePaymentCellOf(PurchasesState& state, const PurchaseInvoiceMeta& row, QWidget* parent)
{
    PurchasesState* target = &state;
    // The row is captured by value, as the rows may be replaced before the queued action runs. The
    // last argument follows `busy()` at the time of building.
    return new PurchasePaymentCell(
        purchasePaymentText(state, row), row.ksefNumber(), parent,
        [target, row] {
            afterRowEvent(*target,
                          [row](PurchasesState& state) { startDetached(state.openDocument(row, true), &state); });
        },
        !state.busy());
}

// May return null, which callers must handle. A conflict takes precedence: the button then
// compares the marks even when `opensDocument` is true.
QToolButton* purchaseSourceButton(PurchasesState& state, const PurchaseInvoiceMeta& row, bool opensDocument,
                                  QWidget* parent)
{
    const QString number = row.ksefNumber();
    const bool conflict = state.invoiceStore().conflicts().contains(number);
    if (!conflict && !opensDocument)
        return nullptr;
    auto* button = new QToolButton(parent);
    button->setObjectName((conflict ? QStringLiteral("purchase-conflict-") : QStringLiteral("purchase-open-"))
                          + number);
    button->setAutoRaise(true);
    button->setIcon(appIcon(conflict ? QStringLiteral("swap") : QStringLiteral("document-in"),
                            conflict ? colors::error : colors::secondaryText));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(conflict ? QStringLiteral("Porównaj konflikt oznaczeń")
                                : QStringLiteral("KSeF · otwórz dokument i XML"));
    PurchasesState* target = &state;
    // `conflict` is captured as it was at building, so the click does what the icon and tooltip
    // promised.
    QObject::connect(button, &QToolButton::clicked, button, [target, row, conflict] {
        afterRowEvent(*target, [row, conflict](PurchasesState& state) {
            if (conflict)
                startDetached(state.compareConflict(row), &state);
            else
                startDetached(state.openDocument(row), &state);
        });
    });
    return button;
}

} // namespace tinctoria
