#pragma once
// The main window: a Win32Window that starts the engine with the application library once it exists, registers
// the native plug-ins, puts the engine's view into its client area and shows itself on the engine's first frame.

#include "runner/Win32Window.h"

#include "engine/EngineProject.h"

#include <functional>
#include <memory>

namespace tinctoria::engine {
class PluginRegistry;
class ViewController;
} // namespace tinctoria::engine

namespace tinctoria::runner {

class EngineWindow : public Win32Window {
public:
    using PluginRegistration = std::function<void(engine::PluginRegistry& registry)>;

    // `registerPlugins` defaults to the runner's native plug-ins (registerNativePlugins).
    explicit EngineWindow(engine::EngineProject project, DpiSource dpiSource = screenDpiAt,
                          PluginRegistration registerPlugins = {});
    ~EngineWindow() override;

    engine::ViewController* controller() const { return m_controller.get(); }

    bool handleMessage(QEvent* event) override;

protected:
    bool onCreated() override;
    void onDestroying() override;

private:
    engine::EngineProject m_project;
    PluginRegistration m_registerPlugins;
    std::unique_ptr<engine::ViewController> m_controller;
};

} // namespace tinctoria::runner
