/*
 * Looks plug-ins up in a map and keeps a separate name list, because the map sorts its keys.
 */
#include "engine/PluginChannels.h"

namespace tinctoria::engine {

PluginChannels::PluginChannels() = default;

PluginChannels::~PluginChannels() = default;

void PluginChannels::bind(const QString& name, std::shared_ptr<Plugin> plugin)
{
    // Checked before the assignment below adds the key; a rebound name keeps its old place.
    if (!m_plugins.contains(name))
        m_order.append(name);
    m_plugins[name] = std::move(plugin);
}

Plugin* PluginChannels::findPlugin(const QString& name) const
{
    const auto it = m_plugins.find(name);
    return it == m_plugins.end() ? nullptr : it->second.get();
}

QStringList PluginChannels::names() const { return m_order; }

} // namespace tinctoria::engine
