/*
 * Ties the backup controller to the store with four callbacks and two signal connections. Scope,
 * permission and writing go through a guarded pointer to the store, so a callback that runs after
 * the store is destroyed sees null; the folder is worked out from the scope alone. A change of the
 * store requests a tick, and a return to the active state calls onResumed.
 */
#include "store/AutoBackupBinding.h"

#include "store/AppStore.h"
#include "sync/AutoBackupController.h"
#include "sync/BackupFolders.h"

#include <QGuiApplication>
#include <QPointer>

namespace tinctoria {

AutoBackupController* createAutoBackupController(AppStore& store, QObject* parent)
{
    QPointer<AppStore> weak(&store);
    AutoBackupController::Callbacks callbacks;
    callbacks.scope = [weak]() -> std::optional<AutoBackupScope> {
        return weak ? weak->automaticBackupScope() : std::nullopt;
    };
    callbacks.allowed = [weak] { return weak && weak->automaticBackupAllowed(); };
    callbacks.folder = [](const AutoBackupScope& scope) {
        return automaticBackupFolder(scope.companyId, automaticBackupJobKey(scope.backendBaseUrl));
    };
    // A write has no neutral answer, so a vanished store is a failure here, while scope and
    // allowed fall back to nullopt and false.
    callbacks.write = [weak](AutoBackupScope scope, Instant slot, Instant now) -> QCoro::Task<BackupCopyResult> {
        if (!weak)
            throw StateError(AppStore::storeClosedText);
        return weak->writeAutomaticBackup(std::move(scope), slot, now);
    };
    auto* controller = new AutoBackupController(std::move(callbacks), parent);
    QObject::connect(&store, &AppStore::changed, controller, &AutoBackupController::requestTick);
    // Without a GUI application the cast gives null and the resume trigger is left out.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(application, &QGuiApplication::applicationStateChanged, controller,
                         [controller](Qt::ApplicationState state) {
                             if (state == Qt::ApplicationActive)
                                 controller->onResumed();
                         });
    }
    return controller;
}

} // namespace tinctoria
