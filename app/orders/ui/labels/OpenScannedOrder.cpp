/*
 * Scans a code, looks the text up among the store's orders for the current company and opens the
 * details of the match, stopping quietly if the scan gives nothing or the page is gone.
 */
#include "orders/ui/labels/OpenScannedOrder.h"

#include "orders/labels/ScannedOrderLookup.h"
#include "orders/ui/labels/OrderQrScanScreen.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QPointer>
#include <QWidget>

namespace tinctoria {

QCoro::Task<void> openScannedOrder(QWidget* page, AppStore& store, OpenOrderDetails openDetails)
{
    QPointer<QWidget> opener = page;
    QCoro::Task<std::optional<QString>> scanning = showOrderQrScanScreen(page, false);
    const std::optional<QString> text = co_await std::move(scanning);
    if (!text || !opener)
        co_return;
    const std::optional<QString> companyId = store.data().companyId;
    if (!companyId)
        co_return;
    const QList<Order> found = ordersForScannedText(store.data().orders, *text, *companyId);
    // Several matches are treated like none: with two orders found, neither opens and the message
    // appears.
    if (found.size() != 1) {
        showSnackBar(opener, scannedOrderNotFoundText);
        co_return;
    }
    QCoro::Task<void> details = openDetails(opener, found.first().id);
    co_await std::move(details);
}

} // namespace tinctoria
