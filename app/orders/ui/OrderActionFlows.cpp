/*
 * Runs the actions of an order card as coroutines that look the order up in the store, wait for a
 * dialog or a store operation, and then show a notice or go on to the next step. The card and the
 * store may be destroyed during a wait, so the flows that use them afterwards hold QPointers and
 * check them first. A stage change or deletion answers with an optional message: one that is
 * present is shown as it is, an empty one leads to the normal follow-up.
 */
#include "orders/ui/OrderActionFlows.h"

#include "orders/OrderDeletion.h"
#include "orders/OrderStageFollowUp.h"
#include "orders/ui/edit/OrderEditDialog.h"
#include "orders/ui/payment/OrderPaymentDialog.h"
#include "register/ui/OrderInvoicesPage.h"
#include "shell/ui/ConfirmDialog.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QPointer>
#include <QPushButton>

#include <QCoroSignal>

namespace tinctoria {

namespace {

// The owner sees prices whatever the flag says; for other members canViewPrices decides.
bool mayViewPrices(const AppStore& store) { return store.isOwner() || store.data().canViewPrices; }

// Notices and follow-up dialogs only while the card's screen is still shown.
bool shown(const QPointer<QWidget>& context) { return context && context->isVisible(); }

void notice(const QPointer<QWidget>& context, const QString& text)
{
    if (shown(context))
        showSnackBar(context, text);
}

// Opens the dialog over the whole window and waits until it closes; the result code, or none when it was destroyed
// without finishing.
QCoro::Task<std::optional<int>> runDialog(QDialog* dialog)
{
    QPointer<QDialog> guard = dialog;
    dialog->open();
    auto finished = qCoro(dialog, &QDialog::finished);
    const int result = co_await std::move(finished);
    if (!guard)
        co_return std::nullopt;
    // Deferred, because the coroutine can be resumed from inside the dialog's own finished signal,
    // where deleting it at once would destroy the sender during its emission.
    guard->deleteLater();
    co_return result;
}

} // namespace

QCoro::Task<void> changeOrderStage(QWidget* context, AppStore& store, QString orderId, OrderStatus target)
{
    QPointer<QWidget> screen = context;
    QPointer<AppStore> alive = &store;
    const std::optional<Order> order = store.orderById(orderId);
    if (!order || order->status == target)
        co_return;
    QCoro::Task<std::optional<QString>> change = store.setOrderStatus(*order, target);
    const std::optional<QString> message = co_await std::move(change);
    if (!alive)
        co_return;
    if (message) {
        notice(screen, *message);
        co_return;
    }
    // Read again, since the copy above was taken before the change and the order may have left the
    // store during the wait.
    const std::optional<Order> current = store.orderById(orderId);
    if (!current)
        co_return;
    const bool prices = mayViewPrices(store);
    switch (stageFollowUp(*current, target, prices)) {
    case StageFollowUp::none:
        co_return;
    case StageFollowUp::paintedNotice:
        notice(screen, paintedNotice(*current, prices));
        co_return;
    case StageFollowUp::payment:
        if (shown(screen)) {
            QCoro::Task<void> payment = openOrderPayment(screen, store, orderId);
            co_await std::move(payment);
        }
        co_return;
    }
}

ConfirmDialog* makeOrderDeleteConfirmation(QWidget* parent, const QString& orderNumber)
{
    const QString question = QStringLiteral("Usunąć zlecenie?");
    return new ConfirmDialog(parent, QStringLiteral("order-delete-confirmation"), question, question,
                             orderDeleteQuestion(orderNumber));
}

QCoro::Task<void> confirmDeleteOrder(QWidget* context, AppStore& store, QString orderId)
{
    QPointer<QWidget> screen = context;
    QPointer<AppStore> alive = &store;
    const std::optional<Order> order = store.orderById(orderId);
    // The question is asked only over a visible card; shown() also guarantees that screen is not
    // null for the window() call below.
    if (!order || !shown(screen))
        co_return;
    QCoro::Task<bool> asking = askToConfirm(makeOrderDeleteConfirmation(screen->window(), order->number));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !alive)
        co_return;
    QCoro::Task<std::optional<QString>> deletion = store.deleteOrder(*order);
    const std::optional<QString> message = co_await std::move(deletion);
    if (!alive)
        co_return;
    // The id and number come from the copy taken before the question, so the notice does not
    // depend on the store still holding the order.
    notice(screen, message ? *message : orderDeletedNotice(store.data().pendingOperations, order->id, order->number));
}

QCoro::Task<OrderEditClosing> showOrderEditDialog(QWidget* context, AppStore& store, QString orderId)
{
    const std::optional<Order> order = store.orderById(orderId);
    if (!order || !context)
        co_return OrderEditClosing::cancelled;
    QCoro::Task<std::optional<int>> running = runDialog(new OrderEditDialog(store, *order, context->window()));
    const std::optional<int> result = co_await std::move(running);
    // An empty result, from a dialog destroyed without finishing, equals neither code and so ends
    // as cancelled.
    if (result == QDialog::Accepted)
        co_return OrderEditClosing::saved;
    if (result == OrderEditDialog::editItemsResult)
        co_return OrderEditClosing::editItems;
    co_return OrderEditClosing::cancelled;
}

QCoro::Task<void> openOrderPayment(QWidget* context, AppStore& store, QString orderId)
{
    QPointer<QWidget> screen = context;
    QPointer<AppStore> alive = &store;
    const std::optional<Order> order = store.orderById(orderId);
    if (!order || !screen)
        co_return;
    if (store.isOwner()) {
        // Three outcomes: true leads to the invoices, false goes on to the payment dialog, and
        // empty means that the check threw, so no payment is opened on an unknown answer.
        std::optional<bool> invoiced;
        try {
            QCoro::Task<bool> check = store.orderHasIssuedInvoice(orderId);
            invoiced = co_await std::move(check);
        } catch (const std::exception&) {
        }
        if (!alive)
            co_return;
        if (!invoiced) {
            notice(screen, QStringLiteral("Nie można sprawdzić rozliczeń faktury. Połącz się z internetem i spróbuj "
                                          "ponownie."));
            co_return;
        }
        if (*invoiced) {
            if (shown(screen))
                openOrderInvoices(screen, store, *order, false);
            co_return;
        }
    }
    // Needed after the invoice check, during which the card may have been hidden or destroyed; a
    // member who is not the owner comes here directly.
    if (!shown(screen))
        co_return;
    QCoro::Task<std::optional<int>> running = runDialog(new OrderPaymentDialog(store, *order, screen->window()));
    co_await std::move(running);
}

QCoro::Task<void> openOrderSettlement(QWidget* context, AppStore& store, QString orderId)
{
    const std::optional<Order> order = store.orderById(orderId);
    if (!order || !context)
        co_return;
    // Neither the card nor the store is used after this wait, so no QPointers are kept here.
    QCoro::Task<std::optional<int>> running = runDialog(new OrderSettlementDialog(store, *order, context->window()));
    co_await std::move(running);
}

} // namespace tinctoria
