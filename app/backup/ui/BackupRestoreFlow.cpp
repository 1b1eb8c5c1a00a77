/*
 * Runs a restore as one chain of awaited steps: choose and read a file, confirm, save the present
 * data, then hand the text to the store. Any step can end the chain, either with no outcome or
 * with a RestoreOutcome that holds a failure message. The screen may be closed during each wait,
 * so the code checks its guarded pointer after every await before going on. The copy of the
 * present data must succeed before the store receives the file's text.
 */
#include "backup/ui/BackupRestoreFlow.h"

#include "backup/ui/RestoreConfirmationDialog.h"
#include "base/ActionErrorMessage.h"
#include "base/Clock.h"
#include "engine/FileDialogs.h"
#include "store/AppStore.h"
#include "sync/BackupDocument.h"
#include "sync/BackupTexts.h"
#include "sync/ManualBackup.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <exception>

namespace tinctoria {

QCoro::Task<std::optional<QString>> pickBackupFile(engine::FileDialogs& dialogs)
{
    engine::OpenFileRequest request;
    request.title = QStringLiteral("Przywróć kopię");
    request.filters.push_back(engine::FileFilter{QStringLiteral("Kopie Tinctoria"), {QStringLiteral("*.json")}});
    QCoro::Task<std::optional<QString>> choosing = dialogs.openFile(std::move(request));
    const std::optional<QString> path = co_await std::move(choosing);
    // A blank path is treated like a cancelled dialog.
    if (!path || path->trimmed().isEmpty())
        co_return std::nullopt;
    co_return readBackupFileText(*path);
}

QCoro::Task<std::optional<RestoreOutcome>> restoreBackupFromFile(QWidget* context, AppStore& store,
                                                                 engine::FileDialogs& dialogs)
{
    // Guarded pointers turn null if the screen or the store is destroyed while this coroutine is
    // suspended; the plain pointer and reference would dangle.
    QPointer<QWidget> screen(context);
    QPointer<AppStore> storeAlive(&store);
    std::optional<QString> text;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<QString>> picking = pickBackupFile(dialogs);
        text = co_await std::move(picking);
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked before the failure, so a closed screen gets no message even when reading the file
    // failed.
    if (!screen)
        co_return std::nullopt;
    if (failure)
        co_return RestoreOutcome{actionErrorMessage(failure), true};
    if (!text)
        co_return std::nullopt;

    QPointer<RestoreConfirmationDialog> dialog = new RestoreConfirmationDialog(screen);
    // The dialog deletes itself after closing, so it is not touched once the answer has arrived.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // open() returns at once, so the wait for the answer happens here without blocking the event
    // loop.
    const int answer = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!screen || !storeAlive || answer != QDialog::Accepted)
        co_return std::nullopt;

    // The workshop as it is now goes to disk first, so even a refused file leaves this copy behind.
    BackupCopyOptions options;
    options.createdAt = Clock::nowUtc();
    options.beforeRestore = true;
    // The captures are evaluated here, before the work is handed over, so the worker gets its own
    // values and does not reach into the store.
    QFuture<QString> copying = runOnWorker([contents = store.backupContents(), company = store.data().companyId,
                                            options]() { return writeBackupCopy(contents, company, options); });
    try {
        co_await copying;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!screen || !storeAlive)
        co_return std::nullopt;
    // Without the safety copy the restore stops here, with the store not yet asked to take the
    // file.
    if (failure) {
        co_return RestoreOutcome{QStringLiteral("Nie udało się zapisać kopii bezpieczeństwa przed przywróceniem: ")
                                     + actionErrorMessage(failure),
                                 true};
    }

    // The text lives in this coroutine's frame, so it stays valid during the wait. The answer is a
    // refusal to show, or none, which leads to the success message.
    QCoro::Task<std::optional<QString>> restoring = store.validateBackup(*text);
    const std::optional<QString> refusal = co_await std::move(restoring);
    if (!screen)
        co_return std::nullopt;
    if (refusal)
        co_return RestoreOutcome{*refusal, true};
    co_return RestoreOutcome{backup_texts::restored, false};
}

} // namespace tinctoria
