#pragma once
// A store over a data file of the benchmark's own making, with a backend address nothing answers: the store works
// offline from what the file holds, as a workshop's device does without a connection.

#include "support/RunTask.h"

#include "backend/BackendClient.h"
#include "backend/BackendSettings.h"
#include "base/Json.h"
#include "root/BuildAppStore.h"
#include "store/AppStore.h"

#include <QFile>
#include <QString>

#include <memory>
#include <stdexcept>

namespace tinctoria::bench {

inline std::unique_ptr<AppStore> openOfflineStore(const QString& dataFilePath, const Json& data)
{
    QFile file(dataFilePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(json::dump(data)) < 0)
        throw std::runtime_error("data file not written");
    file.close();
    auto* backend =
        new BackendClient(BackendSettings{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench-key")});
    std::unique_ptr<AppStore> store = makeAppStore(dataFilePath, backend);
    test::runTask(store->loadLocalData());
    return store;
}

} // namespace tinctoria::bench
