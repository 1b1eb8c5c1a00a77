#pragma once

#include "purchases/PurchasesState.h"

#include <QCoroTask>

class QWidget;

namespace tinctoria {

// Shows the page the purchases state asks for over `window` — the document's preview, or its own payments page
// offering the mark-as-paid dialog once loaded — and completes once it has been closed.
QCoro::Task<void> showPurchaseDocumentPage(QWidget* window, PurchasesState& state, PurchaseDocumentPage page);

} // namespace tinctoria
