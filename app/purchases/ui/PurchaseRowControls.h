#pragma once
// The controls a tile and a table row share: the selection check box and the button that compares a mark conflict
// or opens the document.

#include <functional>

class QCheckBox;
class QToolButton;
class QString;
class QWidget;

namespace tinctoria {

class PurchaseInvoiceMeta;
class PurchasesState;

// Runs `action` on the state after the current event: every change of the state builds the rows again, so a row's
// own control must not be busy in its handler when that happens.
void afterRowEvent(PurchasesState& state, std::function<void(PurchasesState&)> action);
// Ticked while the document is selected; usable while the screen is busy.
QCheckBox* purchaseSelectBox(PurchasesState& state, const QString& ksefNumber, QWidget* parent);
// The payment cell of the row, whose "Oznacz jako zapłaconą" opens the document's own payments.
QWidget* purchasePaymentCellOf(PurchasesState& state, const PurchaseInvoiceMeta& row, QWidget* parent);
// With a mark conflict: "Porównaj konflikt oznaczeń"; otherwise, when `opensDocument`, "KSeF · otwórz dokument i
// XML" (the preview), else none.
QToolButton* purchaseSourceButton(PurchasesState& state, const PurchaseInvoiceMeta& row, bool opensDocument,
                                  QWidget* parent);

} // namespace tinctoria
