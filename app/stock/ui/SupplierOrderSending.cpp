/*
 * Turns a prepared order into message text and a deferred save of its purchase orders, then takes
 * one of two routes. The e-mail route gives both to the dialog and ends with it; the other runs
 * the save itself and fills the clipboard only after the save succeeded.
 */
#include "stock/ui/SupplierOrderSending.h"

#include "purchasing/PurchaseOrderSaving.h"
#include "purchasing/SupplierOrderMessage.h"
#include "shell/ui/SnackBar.h"
#include "stock/ui/SupplierOrderEmailDialog.h"
#include "store/AppStore.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace tinctoria {

QCoro::Task<void> sendSupplierOrder(QWidget* page, AppStore& store, PaintSupplier supplier, SupplierOrder order,
                                    bool byEmail, UrlOpener openUrl)
{
    QPointer<QWidget> screen = page;
    const SupplierOrderMessage message =
        buildSupplierOrderMessage(orderingCompanyOf(store.data()), order.lines, order.notes);
    BeforeSendStep saveOrders = savePurchaseOrders(order.purchaseOrders, storePurchaseOrderSave(store));
    if (byEmail) {
        QCoro::Task<void> dialog = showSupplierOrderEmailDialog(
            page, message.body, supplier.email, std::move(saveOrders), message.subject, std::move(openUrl));
        co_await std::move(dialog);
        co_return;
    }
    QCoro::Task<std::optional<QString>> saving = saveOrders();
    const std::optional<QString> error = co_await std::move(saving);
    // The page may have been destroyed or hidden during the save. The clipboard is then left
    // alone, although the orders may already be stored.
    if (!screen || !screen->isVisible())
        co_return;
    if (error) {
        showSnackBar(screen, *error, true);
        co_return;
    }
    QGuiApplication::clipboard()->setText(message.body.trimmed());
    showSnackBar(screen, orderCopiedNotice);
}

} // namespace tinctoria
