#pragma once
// Plug-ins whose libraries load on their first use. Every plug-in is registered under its name at start, as before;
// until the application first calls it, what stands behind the name is a stand-in of the plug-in's interface that
// owns the way to load it. The first call loads the library, runs its registration into the stand-in's own slot and
// hands that call and every later one on. The stand-in stays behind the name for the engine's life, so a pointer the
// application took at start stays good.
//
// A library that cannot be loaded leaves the interface answering as a platform without that service would:
// operations that wait fail with PluginError, questions answer "no" (no printers, nothing available, nothing
// launched) and the vector runtime decodes nothing.

#include "engine/EngineExport.h"
#include "engine/PluginChannels.h"
#include "engine/PluginRegistrar.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace tinctoria::engine {

// Loads a plug-in's library and runs its registration with `registrar`, which publishes the plug-in. Throws when the
// library or its registration cannot be found.
using PluginLoad = std::function<void(PluginRegistrar& registrar)>;

// The one load of one plug-in, shared by its stand-in; it keeps what the registration published.
class TINCTORIA_ENGINE_EXPORT DeferredLoad {
public:
    // `view` and `addWindowEventHandler` are what the engine's registrar of the name hands its plug-in.
    DeferredLoad(QString name, QWidget* view, std::function<void(WindowEventHandler)> addWindowEventHandler,
                 PluginLoad load);
    ~DeferredLoad();
    DeferredLoad(const DeferredLoad&) = delete;
    DeferredLoad& operator=(const DeferredLoad&) = delete;

    const QString& name() const { return m_name; }
    bool isLoaded() const { return m_attempted; }

    // The loaded plug-in when it implements `Interface`; loads it on the first call. Nullptr when it cannot load.
    template<typename Interface>
    Interface* get()
    {
        return dynamic_cast<Interface*>(plugin());
    }

private:
    Plugin* plugin();

    QString m_name;
    QPointer<QWidget> m_view;
    std::function<void(WindowEventHandler)> m_addWindowEventHandler;
    PluginLoad m_load;
    PluginChannels m_loaded;
    bool m_attempted = false;
};

class AudioRecorder;
class DesktopNotifications;
class FileDialogs;
class LabelPrinter;
class Printing;
class SecureStorage;
class Sharing;
class UrlLauncher;
class VectorAnimation;

// The stand-in of `Interface` for a deferred load, one for each interface a plug-in name stands for.
template<typename Interface>
std::shared_ptr<Plugin> makeDeferredPlugin(std::shared_ptr<DeferredLoad> load) = delete;
template<>
TINCTORIA_ENGINE_EXPORT std::shared_ptr<Plugin> makeDeferredPlugin<FileDialogs>(std::shared_ptr<DeferredLoad> load);
template<>
TINCTORIA_ENGINE_EXPORT std::shared_ptr<Plugin> makeDeferredPlugin<SecureStorage>(std::shared_ptr<DeferredLoad> load);
template<>
TINCTORIA_ENGINE_EXPORT std::shared_ptr<Plugin> makeDeferredPlugin<Printing>(std::shared_ptr<DeferredLoad> load);
template<>
TINCTORIA_ENGINE_EXPORT std::shared_ptr<Plugin> makeDeferredPlugin<AudioRecorder>(std::shared_ptr<DeferredLoad> load);
template<>
TINCTORIA_ENGINE_EXPORT std::shared_ptr<Plugin> makeDeferredPlugin<VectorAnimation>(std::shared_ptr<DeferredLoad> load);
template<>
TINCTORIA_ENGINE_EXPORT std::shared_ptr<Plugin> makeDeferredPlugin<Sharing>(std::shared_ptr<DeferredLoad> load);
template<>
TINCTORIA_ENGINE_EXPORT std::shared_ptr<Plugin> makeDeferredPlugin<UrlLauncher>(std::shared_ptr<DeferredLoad> load);
template<>
TINCTORIA_ENGINE_EXPORT std::shared_ptr<Plugin> makeDeferredPlugin<LabelPrinter>(std::shared_ptr<DeferredLoad> load);
template<>
TINCTORIA_ENGINE_EXPORT std::shared_ptr<Plugin>
makeDeferredPlugin<DesktopNotifications>(std::shared_ptr<DeferredLoad> load);

// Publishes a stand-in of `Interface` under the registrar's name that loads the plug-in with `load` when first used.
template<typename Interface>
void publishOnFirstUse(PluginRegistrar& registrar, PluginLoad load)
{
    registrar.publish(makeDeferredPlugin<Interface>(registrar.deferredLoad(std::move(load))));
}

} // namespace tinctoria::engine
