#pragma once

#include "backend/BackendSettings.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tinctoria {

class AppStore;
class BackendClient;
class SecureStore;

// A store over the data file that knows every queued operation of the application (registerQueuedOperations). It
// owns the backend client from here on. Nothing is read or started.
std::unique_ptr<AppStore> makeAppStore(QString dataFilePath, BackendClient* backend);

// The central store as the first screen needs it, built in this order: the data file chosen, the backend client
// created, the store constructed and loaded from the data file, the saved session restored, the authentication
// events followed, the 20-second refresh started and, when a session exists, the workshop refreshed. A failed
// refresh is recorded in the store and does not stop the start.
//
// Empty settings and data file mean the build settings and the data file they name; tests give their own.
QCoro::Task<std::unique_ptr<AppStore>> buildAppStore(std::shared_ptr<SecureStore> secureStore,
                                                     BackendSettings settings = {}, QString dataFile = {});

} // namespace tinctoria
