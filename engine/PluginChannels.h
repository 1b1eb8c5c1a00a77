#pragma once
// The engine's named channels: one plug-in object per name.

#include "engine/EngineExport.h"
#include "engine/Plugin.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace tinctoria::engine {

class TINCTORIA_ENGINE_EXPORT PluginChannels {
public:
    PluginChannels();
    ~PluginChannels();
    PluginChannels(const PluginChannels&) = delete;
    PluginChannels& operator=(const PluginChannels&) = delete;

    // Puts `plugin` behind `name`, replacing what was there (a later registration of the same name wins).
    void bind(const QString& name, std::shared_ptr<Plugin> plugin);

    // The plug-in behind `name` when it implements `Interface`, else nullptr. The pointer stays valid while the
    // channels live and the name is not rebound.
    template<typename Interface>
    Interface* find(const QString& name) const
    {
        return dynamic_cast<Interface*>(findPlugin(name));
    }

    Plugin* findPlugin(const QString& name) const;

    // Names in the order they were first bound.
    QStringList names() const;

private:
    std::map<QString, std::shared_ptr<Plugin>> m_plugins;
    QStringList m_order;
};

} // namespace tinctoria::engine
