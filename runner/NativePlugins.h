#pragma once
// The native plug-ins the runner registers, in their registration order: the seven of the host, then the label
// printer. Each lies in its own library beside the program. All of them are registered by name at start; a plug-in's
// library is loaded only when the application first uses it, so a start loads only what the first frame needs.

#include "engine/DeferredPlugins.h"

#include <QString>
#include <QStringList>

#include <array>

namespace tinctoria::engine {
class PluginRegistrar;
class PluginRegistry;
} // namespace tinctoria::engine

namespace tinctoria::runner {

struct NativePlugin {
    const char* name;
    // The library's base name; its registration is the C entry "<library>_register".
    const char* library;
    // Puts the stand-in of the plug-in's interface behind the name (engine::publishOnFirstUse).
    void (*publish)(engine::PluginRegistrar& registrar, engine::PluginLoad load);
};

const std::array<NativePlugin, 8>& nativePlugins();

// Asks the registry for each plug-in's registrar, in the table's order, and registers the plug-in there, to be loaded
// from `folder` when first used.
void registerNativePluginsFrom(engine::PluginRegistry& registry, const QString& folder);
// The same from the program's own folder.
void registerNativePlugins(engine::PluginRegistry& registry);

// Loads a plug-in's library from `folder` and runs its registration. Throws engine::PluginError when the library or
// its entry cannot be found.
engine::PluginLoad pluginLibraryLoad(QString folder, QString library);

// The plug-in libraries that are not in `folder` (by file name). The program does not start without all of them,
// as it would not if they were linked to it.
QStringList missingPluginLibraries(const QString& folder);

} // namespace tinctoria::runner
