/*
 * Asks a delete question over the page's window and passes on the answer.
 */
#include "shell/ui/ConfirmDeleteDialog.h"

#include "shell/ui/ConfirmDialog.h"

namespace tinctoria {

QCoro::Task<bool> confirmDeleteDialog(QWidget* page, QString title, QString message)
{
    if (!page)
        co_return false;
    // The title serves as the question too, so ConfirmDialog shows it only once.
    QCoro::Task<bool> asking =
        askToConfirm(new ConfirmDialog(page->window(), QStringLiteral("delete-confirmation"), title, title, message));
    co_return co_await std::move(asking);
}

} // namespace tinctoria
