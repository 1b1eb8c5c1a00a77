#pragma once
// The restore of a backup chosen by the owner, from the file dialog to the message shown afterwards.

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace tinctoria {

class AppStore;
namespace engine {
class FileDialogs;
}

// The text of the backup file the owner chooses in the open dialog (filter "Kopie Tinctoria (*.json)", one file);
// none when the dialog was cancelled or the file no longer exists. A file over the size limit throws StateError with
// the size message before it is read.
QCoro::Task<std::optional<QString>> pickBackupFile(engine::FileDialogs& dialogs);

// What the screen shows after a restore: the message and whether it reports a failure.
struct RestoreOutcome {
    QString message;
    bool failed = false;
};

// Asks for the file, asks for confirmation, writes the copy of the workshop as it is now (before anything of the
// file is examined), then checks and applies the file. None when the owner cancelled or `context` (the screen that
// started it, parent of the confirmation) was closed meanwhile.
QCoro::Task<std::optional<RestoreOutcome>> restoreBackupFromFile(QWidget* context, AppStore& store,
                                                                 engine::FileDialogs& dialogs);

} // namespace tinctoria
