/*
 * Opens one of two overlay pages for a purchase document and waits until it is closed. The
 * request's payments flag picks the page, and both are fed from the same inputs of the purchases
 * state. Everything taken from the state is read before the wait begins.
 */
#include "purchases/ui/PurchaseDocumentPages.h"

#include "purchases/ui/PurchaseInvoicePreviewScreen.h"
#include "purchases/ui/PurchasePaymentsScreen.h"

#include <QPointer>

namespace tinctoria {

QCoro::Task<void> showPurchaseDocumentPage(QWidget* window, PurchasesState& state, PurchaseDocumentPage page)
{
    // The page keeps the access check for as long as it is open, so the check holds a guarded
    // pointer: once the state is destroyed it answers false instead of touching a dead object.
    const QPointer<PurchasesState> owner(&state);
    std::function<bool()> hasAccess = [owner] { return owner && owner->hasAccess(); };
    const PurchasesState::Inputs& in = state.inputs();
    OverlayPage* shown = nullptr;
    if (page.payments) {
        shown = new PurchasePaymentsScreen(window, {.payments = in.payments,
                                                    .ksefNumber = page.ksefNumber,
                                                    .invoice = page.invoice,
                                                    .hasAccess = std::move(hasAccess),
                                                    .store = in.store,
                                                    .openMarkPaid = true,
                                                    .saveBytesAs = in.files.saveBytesAs});
    } else {
        // Only one branch runs, so moving the access check in both is fine.
        shown = new PurchaseInvoicePreviewScreen(window, {.invoice = page.invoice,
                                                          .xml = page.xml,
                                                          .ksefNumber = page.ksefNumber,
                                                          .hasAccess = std::move(hasAccess),
                                                          .store = in.store,
                                                          .invoices = in.invoices,
                                                          .payments = in.payments,
                                                          .files = in.files});
    }
    QCoro::Task<void> showing = showOverlayPage(shown);
    co_await std::move(showing);
}

} // namespace tinctoria
