/*
 * Binds one plug-in name to the channels, view and event hook it works with, so a plug-in
 * publishes itself without naming its channel. The channels are held by reference and must outlive
 * the registrar.
 */
#include "engine/PluginRegistrar.h"

#include "engine/DeferredPlugins.h"
#include "engine/PluginChannels.h"

namespace tinctoria::engine {

PluginRegistrar::PluginRegistrar(QString name, PluginChannels& channels, QWidget* view,
                                 std::function<void(WindowEventHandler)> addWindowEventHandler)
    : m_name(std::move(name))
    , m_channels(channels)
    , m_view(view)
    , m_addWindowEventHandler(std::move(addWindowEventHandler))
{
}

PluginRegistrar::~PluginRegistrar() = default;

void PluginRegistrar::publish(std::shared_ptr<Plugin> plugin) { m_channels.bind(m_name, std::move(plugin)); }

void PluginRegistrar::addWindowEventHandler(WindowEventHandler handler)
{
    // Without a hook, the constructor's default, the handler is dropped silently.
    if (m_addWindowEventHandler)
        m_addWindowEventHandler(std::move(handler));
}

std::shared_ptr<DeferredLoad> PluginRegistrar::deferredLoad(std::function<void(PluginRegistrar&)> load) const
{
    // The view is passed as it is now, null if already destroyed.
    return std::make_shared<DeferredLoad>(m_name, m_view.data(), m_addWindowEventHandler, std::move(load));
}

PluginRegistry::~PluginRegistry() = default;

} // namespace tinctoria::engine
