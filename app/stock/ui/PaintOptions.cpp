/*
 * Turns the choice in a paint tile's menu into the matching dialog or store call and awaits it, so
 * the caller's await spans the whole action. Deleting and ordering are implemented here; the other
 * choices are passed on. Both hold QPointers to the page and the store and test them after a
 * dialog, because either may disappear while the user decides. Ordering runs in a fixed sequence:
 * ensure a supplier exists, ask for the details, look the supplier up again, then send.
 */
#include "stock/ui/PaintOptions.h"

#include "base/Clock.h"
#include "base/Ids.h"
#include "shell/ui/ConfirmDeleteDialog.h"
#include "shell/ui/SnackBar.h"
#include "stock/StockTexts.h"
#include "stock/ui/PaintEditorDialog.h"
#include "stock/ui/PaintSuppliersDialog.h"
#include "stock/ui/SinglePaintOrderDialog.h"
#include "stock/ui/StockHistoryDialog.h"
#include "stock/ui/StockMovementDialog.h"
#include "stock/ui/SupplierOrderSending.h"
#include "store/AppStore.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QWidget>

namespace tinctoria {

// The paint is taken by value and moved into the one branch that runs, so the action does not
// depend on the tile that opened the menu.
QCoro::Task<void> onPaintOptionSelected(QWidget* page, AppStore& store, Powder paint, QString value,
                                        PaintStockServices services)
{
    if (value == QLatin1String("order")) {
        QCoro::Task<void> ordering = orderPaintFromSupplier(page, store, std::move(paint), services.openUrl);
        co_await std::move(ordering);
    } else if (value == QLatin1String("delivery") || value == QLatin1String("correction")) {
        // Delivery and correction share one dialog; the last argument is true for "delivery" and
        // false for "correction".
        QCoro::Task<void> movement =
            openStockMovementDialog(page, store, std::move(paint), value == QLatin1String("delivery"));
        co_await std::move(movement);
    } else if (value == QLatin1String("history")) {
        QCoro::Task<void> history = showStockHistory(page, store, std::move(paint));
        co_await std::move(history);
    } else if (value == QLatin1String("edit")) {
        QCoro::Task<void> editor = openPaintEditor(page, store, std::move(paint), std::move(services));
        co_await std::move(editor);
    } else if (value == QLatin1String("delete")) {
        QCoro::Task<void> removal = deletePaintWithConfirmation(page, store, std::move(paint));
        co_await std::move(removal);
    }
}

QCoro::Task<void> deletePaintWithConfirmation(QWidget* page, AppStore& store, Powder paint)
{
    QPointer<QWidget> screen = page;
    // The store arrives as a reference, which cannot tell whether its object still exists. This
    // pointer can, and it is tested before the reference is used again after the await.
    QPointer<AppStore> alive = &store;
    QCoro::Task<bool> asking =
        confirmDeleteDialog(page, QStringLiteral("Usunąć farbę?"), paint.ralColor + QStringLiteral(" • ") + paint.name);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !alive)
        co_return;
    QCoro::Task<std::optional<QString>> removal = store.deletePowder(paint);
    const std::optional<QString> error = co_await std::move(removal);
    // The deletion stands even if the page was left meanwhile; only the error message needs a
    // visible page.
    if (error && screen && screen->isVisible())
        showSnackBar(screen, *error);
}

QCoro::Task<void> orderPaintFromSupplier(QWidget* page, AppStore& store, Powder paint, UrlOpener openUrl)
{
    QPointer<QWidget> screen = page;
    QPointer<AppStore> alive = &store;
    if (store.data().paintSuppliers.isEmpty()) {
        QCoro::Task<void> suppliers = showPaintSuppliersDialog(page, store);
        co_await std::move(suppliers);
        // Closing the suppliers dialog does not prove that a supplier was added, so the list is
        // tested again; first() below requires at least one entry.
        if (!alive || !screen || !screen->isVisible() || alive->data().paintSuppliers.isEmpty())
            co_return;
    }
    // A copy, so the choices offered in the dialog stay the same even if the store's list changes
    // while it is open.
    const QList<PaintSupplier> suppliers = alive->data().paintSuppliers;
    // The first supplier is the fallback for a paint with no supplier or with one that is no
    // longer listed.
    QString preselected = suppliers.first().id;
    for (const PaintSupplier& supplier : suppliers) {
        if (paint.supplierId == supplier.id)
            preselected = supplier.id;
    }
    QPointer<SinglePaintOrderDialog> dialog =
        new SinglePaintOrderDialog(paint, suppliers, preselected, screen ? screen->window() : nullptr);
    // Deleted by hand once read: a dialog deleted on close would be gone before the awaited signal resumes us.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    // The dialog is a child of the page's window and is destroyed with it, in which case there is
    // nothing to read.
    if (!dialog)
        co_return;
    // All answers are copied out before deleteLater(). A missing choice means the dialog was
    // closed without ordering.
    const std::optional<QString> choice = dialog->choice();
    const QString supplierId = dialog->supplierId();
    const QString quantityText = dialog->quantityText();
    const QString notes = dialog->notes();
    dialog->deleteLater();
    if (!choice || !alive || !screen || !screen->isVisible())
        co_return;
    // Looked up again in the store's current list, because the supplier may have been edited or
    // removed while the dialog was open. A removed one ends the order.
    std::optional<PaintSupplier> chosen;
    for (const PaintSupplier& supplier : alive->data().paintSuppliers) {
        if (supplier.id == supplierId)
            chosen = supplier;
    }
    if (!chosen)
        co_return;
    // Any choice other than "email" selects the other way of sending.
    const bool byEmail = *choice == QLatin1String("email");
    SupplierOrder order = singlePaintOrder(paint, chosen->id, quantityText, notes, Clock::nowLocal(), &generateUuid);
    QCoro::Task<void> sending = sendSupplierOrder(screen, *alive, *chosen, std::move(order), byEmail, openUrl);
    co_await std::move(sending);
}

} // namespace tinctoria
