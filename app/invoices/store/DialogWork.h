#pragma once

#include "invoices/store/InvoiceErrors.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace tinctoria {

// Runs the work of a dialog's state (a save, an issue, a payment) with its busy flag set, telling the dialog of the
// change before and after: the failure's text as invoiceErrorMessage gives it, none when the work succeeded. The
// error line, when the dialog has one, takes that text before the dialog is told. Nothing of the state is touched
// once it went away meanwhile.
template<typename DialogState>
QCoro::Task<std::optional<QString>> runDialogWork(DialogState* state, bool& busy, std::optional<QString>* error,
                                                  std::function<QCoro::Task<void>()> work)
{
    QPointer<DialogState> self = state;
    busy = true;
    if (error)
        error->reset();
    emit state->changed();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> running = work();
        co_await std::move(running);
    } catch (const std::exception& refusal) {
        failure = invoiceErrorMessage(refusal);
    }
    if (self) {
        busy = false;
        if (error)
            *error = failure;
        emit state->changed();
    }
    co_return failure;
}

} // namespace tinctoria
