/*
 * Forwards reads, writes and removals unchanged to the engine's plug-in and waits for them, so an
 * exception from the plug-in's task reaches the awaiting caller. The plug-in is held by reference
 * and has to outlive this object and its pending tasks.
 */
#include "root/ui/EngineSecureStore.h"

#include "engine/SecureStorage.h"

namespace tinctoria {

EngineSecureStore::EngineSecureStore(engine::SecureStorage& plugin)
    : m_plugin(plugin)
{
}

QCoro::Task<std::optional<QString>> EngineSecureStore::read(QString key)
{
    QCoro::Task<std::optional<QString>> read = m_plugin.read(std::move(key));
    co_return co_await std::move(read);
}

QCoro::Task<void> EngineSecureStore::write(QString key, QString value)
{
    QCoro::Task<void> written = m_plugin.write(std::move(key), std::move(value));
    co_await std::move(written);
}

QCoro::Task<void> EngineSecureStore::remove(QString key)
{
    QCoro::Task<void> removed = m_plugin.remove(std::move(key));
    co_await std::move(removed);
}

} // namespace tinctoria
