/*
 * Runs a dialog's save as a coroutine, then either accepts the dialog or puts the returned message
 * in its frame.
 */
#include "shell/ui/DialogSave.h"

#include "shell/ui/DialogFrame.h"

#include <QDialog>
#include <QPointer>

namespace tinctoria {

QCoro::Task<void> saveAndClose(QDialog* dialog, DialogFrame* frame, std::function<void(bool saving)> setSaving,
                               std::function<QCoro::Task<std::optional<QString>>()> save)
{
    QPointer<QDialog> self(dialog);
    frame->showError(QString());
    setSaving(true);
    QCoro::Task<std::optional<QString>> saving = save();
    const std::optional<QString> error = co_await std::move(saving);
    // The frame is the dialog's child, so this one check covers both after the wait.
    if (!self)
        co_return;
    setSaving(false);
    if (!error) {
        self->accept();
        co_return;
    }
    frame->showError(*error);
}

} // namespace tinctoria
