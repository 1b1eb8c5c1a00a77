/*
 * Suspends the awaiting coroutine until the dialog reports that it finished; a null dialog
 * completes at once without showing anything.
 */
#include "shell/ui/OpenUntilClosed.h"

#include <QCoroSignal>
#include <QDialog>
#include <QPointer>

namespace tinctoria {

QCoro::Task<void> openUntilClosed(QDialog* dialog)
{
    QPointer<QDialog> shown(dialog);
    if (!shown)
        co_return;
    shown->open();
    auto finished = qCoro(shown.data(), &QDialog::finished);
    co_await std::move(finished);
    if (shown)
        shown->deleteLater();
}

} // namespace tinctoria
