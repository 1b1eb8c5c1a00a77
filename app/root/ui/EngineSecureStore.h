#pragma once

#include "store/SecureStore.h"

#include <memory>

namespace tinctoria::engine {
class SecureStorage;
}

namespace tinctoria {

// The secure-storage plug-in of the engine as the store's secure store. The plug-in lives as long as the engine.
class EngineSecureStore : public SecureStore {
public:
    explicit EngineSecureStore(engine::SecureStorage& plugin);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    engine::SecureStorage& m_plugin;
};

} // namespace tinctoria
