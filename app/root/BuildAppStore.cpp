/*
 * Puts the central store together in one coroutine that can suspend while the data file loads, the
 * session is restored and the first refresh runs. makeAppStore() joins the store, the backend
 * client and the queued operations; buildAppStore() fills in missing inputs, calls it and then
 * runs the remaining steps one after another.
 */
#include "root/BuildAppStore.h"

#include "backend/BackendClient.h"
#include "root/QueuedOperations.h"
#include "store/AppStore.h"
#include "store/PendingQueue.h"
#include "sync/LocalDataFilePath.h"

#include "BuildSettings.h"

#include <QPointer>

namespace tinctoria {

std::unique_ptr<AppStore> makeAppStore(QString dataFilePath, BackendClient* backend)
{
    auto store = std::make_unique<AppStore>(std::move(dataFilePath), backend);
    registerQueuedOperations(store->pendingQueue());
    return store;
}

QCoro::Task<std::unique_ptr<AppStore>> buildAppStore(std::shared_ptr<SecureStore> secureStore, BackendSettings settings,
                                                     QString dataFile)
{
    if (settings.baseUrl.isEmpty())
        settings = BackendSettings::fromBuild();
    // Needs the base URL settled above, because the default path is derived from the project
    // reference in it, and has to come before settings is moved into the client.
    if (dataFile.isEmpty())
        dataFile = localDataFilePath(backendProjectRef(settings.baseUrl), QString::fromUtf8(build::legacyProjectRef));
    auto* backend = new BackendClient(std::move(settings));
    std::unique_ptr<AppStore> store = makeAppStore(std::move(dataFile), backend);
    store->setSecureStore(std::move(secureStore));

    QCoro::Task<void> load = store->loadLocalData();
    co_await std::move(load);
    // The session comes back after the file, so the remembered choice is known when it is written again.
    QCoro::Task<void> restore = store->restoreSession();
    co_await std::move(restore);
    store->listenToAuthChanges();
    store->startAutoRefresh();
    if (store->hasSession()) {
        QCoro::Task<void> refresh = store->refreshAll();
        co_await std::move(refresh);
    }
    co_return store;
}

} // namespace tinctoria
