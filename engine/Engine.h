#pragma once
// The running engine: plug-in registrars and channels, the application's binding, frames and system fonts.
// Created and owned by the ViewController.

#include "engine/AppEntry.h"
#include "engine/EngineExport.h"
#include "engine/EngineProject.h"
#include "engine/PluginChannels.h"
#include "engine/PluginRegistrar.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QEvent;

namespace tinctoria::engine {

class AppBinding;
class View;

class TINCTORIA_ENGINE_EXPORT Engine : public QObject, public PluginRegistry {
    Q_OBJECT
public:
    Engine(EngineProject project, View& view, AppEntryFunction entry);
    ~Engine() override;

    const EngineProject& project() const { return m_project; }
    PluginChannels& channels() { return m_channels; }
    AppBinding& binding() { return *m_binding; }

    // One registrar per name, created on first request and kept for the engine's life.
    PluginRegistrar& registrarForPlugin(const QString& name) override;

    // Called once, on the next frame the view produces.
    void setNextFrameCallback(std::function<void()> callback);

    // Lays the view out again with the fonts the system has now.
    void reloadSystemFonts();

    void addWindowEventHandler(WindowEventHandler handler);
    // Offers an event of the top-level window to the plug-ins' handlers in registration order; the first value wins.
    std::optional<bool> offerWindowEvent(QEvent* event);

    // Queues the application's entry on the event loop (so registrations made right after creation come first).
    void run();
    bool entryCalled() const { return m_entryCalled; }

private:
    void runEntry();
    void onFrameRendered();

    EngineProject m_project;
    QPointer<View> m_view;
    AppEntryFunction m_entry;
    PluginChannels m_channels;
    std::map<QString, std::unique_ptr<PluginRegistrar>> m_registrars;
    std::vector<WindowEventHandler> m_windowEventHandlers;
    std::function<void()> m_nextFrameCallback;
    std::unique_ptr<AppBinding> m_binding;
    bool m_entryQueued = false;
    bool m_entryCalled = false;
};

} // namespace tinctoria::engine
