#pragma once
// Text values kept encrypted for the current user under a key (the saved session).

#include "engine/Plugin.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tinctoria::engine {

class TINCTORIA_ENGINE_EXPORT SecureStorage : public Plugin {
public:
    // None when nothing is stored under `key`. Throws PluginError when the storage cannot be read.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Replaces the value under `key`. Throws PluginError on failure.
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Deleting a missing entry succeeds. Throws PluginError on failure.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

} // namespace tinctoria::engine
