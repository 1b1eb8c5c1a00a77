#pragma once

#include <QObject>

namespace tinctoria {

class AppStore;
class AutoBackupController;

// The automatic-backup controller over the store: the store says whose copies are due and writes them, and the
// controller checks after every change of the store and when the application becomes active again. The caller
// owns it through `parent`, starts it once the store is loaded and disposes it before the store goes.
AutoBackupController* createAutoBackupController(AppStore& store, QObject* parent);

} // namespace tinctoria
