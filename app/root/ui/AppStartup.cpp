/*
 * Runs the start as one coroutine, runStartup(), which waits for the store, collects the engine's
 * plug-ins into a ShellServices value and gives the finished root views to the binding. The engine
 * can go away while the coroutine is suspended, so the binding is held in a QPointer and tested
 * again after the wait. From then on the binding owns the store, and quitting disposes the backup
 * controller and then the store. A failure that ends runStartup() is logged by startApplication().
 */
#include "root/ui/AppStartup.h"

#include "base/StartDetached.h"
#include "engine/AppBinding.h"
#include "engine/DesktopNotifications.h"
#include "engine/FileDialogs.h"
#include "engine/LabelPrinter.h"
#include "engine/PluginNames.h"
#include "engine/Printing.h"
#include "engine/SecureStorage.h"
#include "engine/Sharing.h"
#include "engine/UrlLauncher.h"
#include "engine/VersionInfo.h"
#include "root/BuildAppStore.h"
#include "root/ui/EngineSecureStore.h"
#include "root/ui/MainApp.h"
#include "root/ui/RootHost.h"
#include "root/ui/TestNotification.h"
#include "shell/NotificationStartup.h"
#include "shell/ui/AppTheme.h"
#include "store/AppStore.h"
#include "store/AutoBackupBinding.h"
#include "sync/AutoBackupController.h"
#include "tracking/OrderListViewStore.h"
#include "update/UpdateChecker.h"

#include "BuildSettings.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

#include <functional>

namespace tinctoria {

namespace {

Q_LOGGING_CATEGORY(lcStartup, "tinctoria.startup")

const QString notificationAppName = QStringLiteral("Tinctoria");
const QString notificationAppUserModelId = QStringLiteral("Veltrano.Tinctoria");
// The class id the system starts the application with when a notification is clicked.
const QString notificationActivatorId = QStringLiteral("{6E0F4B0B-3C51-4D3B-9B7E-2A8C1E7D5F21}");

// Serves as a step of NotificationStartup. A destroyed engine and an unregistered plug-in both
// give null here and end in the same exception, which reaches whoever awaits the task.
QCoro::Task<void> initialiseDesktopNotifications(QPointer<engine::AppBinding> binding)
{
    engine::DesktopNotifications* notifications = binding ? binding->plugin<engine::DesktopNotifications>(
                                                      QString::fromLatin1(engine::plugin_names::desktopNotifications))
                                                          : nullptr;
    if (!notifications)
        throw engine::PluginError("no desktop notifications plug-in is registered");
    QCoro::Task<void> initialised =
        notifications->initialise(notificationAppName, notificationAppUserModelId, notificationActivatorId);
    co_await std::move(initialised);
}

// The one update checker of the run. Releases open through the URL-launching plug-in only; without it none opens.
UpdateChecker* createUpdateChecker(engine::AppBinding* binding, QObject* parent)
{
    UpdateCheckerSettings settings;
    settings.updateHost = QUrl(QString::fromUtf8(build::updateHost));
    settings.installedVersion = QString::fromLatin1(version::productVersion);
    // The plug-in is looked up at each call rather than kept. The result is false when the engine
    // is gone, the plug-in is not registered or the launch itself reports false.
    settings.launch = [host = QPointer<engine::AppBinding>(binding)](const QUrl& url) {
        engine::UrlLauncher* launcher =
            host ? host->plugin<engine::UrlLauncher>(QString::fromLatin1(engine::plugin_names::urlLauncher)) : nullptr;
        return launcher && launcher->launch(url);
    };
    return new UpdateChecker(std::move(settings), parent);
}

QCoro::Task<void> runStartup(QPointer<engine::AppBinding> binding)
{
    registerApplicationFonts();
    // The theme needs a QApplication; with another kind of application object the cast gives null
    // and the theme is skipped.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        applyAppTheme(*application);
    // The PDF engine starts itself with the first document it opens; there is nothing to start ahead of it.

    std::shared_ptr<SecureStore> secureStore;
    if (binding) {
        if (auto* plugin =
                binding->plugin<engine::SecureStorage>(QString::fromLatin1(engine::plugin_names::secureStorage)))
            secureStore = std::make_shared<EngineSecureStore>(*plugin);
    }
    if (!secureStore)
        qCWarning(lcStartup) << "No secure storage: the session will not be kept between runs";

    QCoro::Task<std::unique_ptr<AppStore>> build = buildAppStore(std::move(secureStore));
    std::unique_ptr<AppStore> built = co_await std::move(build);
    // The engine may have gone while the store was being built. Nobody is left to own the store
    // then, so it is disposed here and freed with the unique_ptr, and no views are made.
    if (!binding) {
        built->dispose();
        co_return;
    }
    // The store lives as long as the engine; it is released after the root views that watch it.
    AppStore* store = built.release();
    // Ownership passes from the unique_ptr to Qt's parent-child tree, so deleting the binding
    // deletes the store.
    store->setParent(binding);
    // Automatic copies start once the store is loaded and stop before it does.
    AutoBackupController* autoBackup = createAutoBackupController(*store, store);
    // The store is the context object, so the connection ends with it and the lambda does not run
    // on a deleted store.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, store, [store, autoBackup] {
        autoBackup->dispose();
        store->dispose();
    });
    autoBackup->start();

    ShellServices services;
    services.autoBackup = autoBackup;
    services.fileDialogs = binding->plugin<engine::FileDialogs>(QString::fromLatin1(engine::plugin_names::fileDialogs));
    services.urlLauncher = binding->plugin<engine::UrlLauncher>(QString::fromLatin1(engine::plugin_names::urlLauncher));
    services.sharing = binding->plugin<engine::Sharing>(QString::fromLatin1(engine::plugin_names::sharing));
    services.printing = binding->plugin<engine::Printing>(QString::fromLatin1(engine::plugin_names::printing));
    services.labelPrinter =
        binding->plugin<engine::LabelPrinter>(QString::fromLatin1(engine::plugin_names::labelPrinter));
    services.orderListViews = std::make_shared<OrderListViewStore>();
    services.updates = createUpdateChecker(binding, binding);
    // Made now so the page can ask whether the service is ready; started only once the root views are handed over.
    auto* notifications = new NotificationStartup(
        *store, NotificationStartup::Steps{std::bind(&initialiseDesktopNotifications, binding), {}}, binding);
    // Both captures are weak because the lambda can be called long after start-up: a vanished
    // binding gives a null service, and a vanished startup object counts as not initialised.
    services.testNotification = [host = QPointer<engine::AppBinding>(binding),
                                 startup = QPointer<NotificationStartup>(notifications)]() {
        engine::DesktopNotifications* service = host ? host->plugin<engine::DesktopNotifications>(
                                                    QString::fromLatin1(engine::plugin_names::desktopNotifications))
                                                     : nullptr;
        return sendTestNotification(service, startup && startup->isInitialised());
    };
    // MainApp takes the services by value, so the fields have to be set before this line; a later
    // change to the local would not reach the views.
    auto* mainApp = new MainApp(*store, nullptr, services);
    auto* root = new RootHost(*store, mainApp, nullptr, services.updates);
    binding->setRootWidget(root);

    // Not awaited, so a slow notification service does not hold back the root views, which the
    // binding already has.
    startDetached(notifications->start(), notifications);
}

} // namespace

void startApplication(engine::AppBinding* binding)
{
    // The failure arrives as an exception_ptr, which has to be rethrown to get at its text;
    // anything not derived from std::exception is logged without one.
    startDetached(runStartup(QPointer<engine::AppBinding>(binding)), nullptr, [](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            qCCritical(lcStartup) << "Start-up failed:" << error.what();
        } catch (...) {
            qCCritical(lcStartup) << "Start-up failed";
        }
    });
}

} // namespace tinctoria
