#pragma once
// What a plug-in library receives to register itself under one name.

#include "engine/EngineExport.h"
#include "engine/Plugin.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QEvent;

namespace tinctoria::engine {

class DeferredLoad;
class PluginChannels;

// A handler for events of the top-level window: a value means "consumed, with this result", none means "declined".
using WindowEventHandler = std::function<std::optional<bool>(QEvent* event)>;

class TINCTORIA_ENGINE_EXPORT PluginRegistrar {
public:
    // `view` is where the plug-in parents its dialogs; it may be null (tests) and may die before the registrar.
    PluginRegistrar(QString name, PluginChannels& channels, QWidget* view,
                    std::function<void(WindowEventHandler)> addWindowEventHandler = {});
    ~PluginRegistrar();
    PluginRegistrar(const PluginRegistrar&) = delete;
    PluginRegistrar& operator=(const PluginRegistrar&) = delete;

    const QString& name() const { return m_name; }
    QWidget* view() const { return m_view; }

    // Makes `plugin` reachable by the application under this registrar's name.
    void publish(std::shared_ptr<Plugin> plugin);

    // Lets the plug-in see the top-level window's events before the window handles them.
    void addWindowEventHandler(WindowEventHandler handler);

    // A load of this name's plug-in for later (engine/DeferredPlugins.h): when it runs, the registration it runs
    // gets what this registrar would give it (the name, the view, the window's events).
    std::shared_ptr<DeferredLoad> deferredLoad(std::function<void(PluginRegistrar&)> load) const;

private:
    QString m_name;
    PluginChannels& m_channels;
    QPointer<QWidget> m_view;
    std::function<void(WindowEventHandler)> m_addWindowEventHandler;
};

// The side that hands out registrars by plug-in name: the engine, or a test's fake.
class TINCTORIA_ENGINE_EXPORT PluginRegistry {
public:
    virtual ~PluginRegistry();
    virtual PluginRegistrar& registrarForPlugin(const QString& name) = 0;
};

} // namespace tinctoria::engine
