#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QDialog>
#include <QPointer>

namespace tinctoria {

// Opens the dialog (modal to its window, without a nested event loop), waits until it has finished and gives what
// `read` takes from it then; the dialog is deleted afterwards. A dialog that went away first gives Result{}.
template<typename Result, typename Dialog, typename Read>
QCoro::Task<Result> dialogResult(QPointer<Dialog> dialog, Read read)
{
    if (!dialog)
        co_return Result{};
    dialog->open();
    auto finished = qCoro(static_cast<QDialog*>(dialog.data()), &QDialog::finished);
    co_await std::move(finished);
    if (!dialog)
        co_return Result{};
    Result result = read(*dialog);
    dialog->deleteLater();
    co_return result;
}

// The same for a dialog that gives nothing back: completes once it has finished (or gone).
inline QCoro::Task<void> openUntilClosed(QDialog* dialog)
{
    QCoro::Task<bool> closed = dialogResult<bool>(QPointer<QDialog>(dialog), [](QDialog&) { return true; });
    co_await std::move(closed);
}

} // namespace tinctoria
