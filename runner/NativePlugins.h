#pragma once
// The native plug-ins the runner registers, in their registration order: the seven of the host, then the label
// printer.

#include <array>

namespace tinctoria::engine {
class PluginRegistrar;
class PluginRegistry;
} // namespace tinctoria::engine

namespace tinctoria::runner {

struct NativePlugin {
    const char* name;
    void (*registerWith)(engine::PluginRegistrar& registrar);
};

const std::array<NativePlugin, 8>& nativePlugins();

// Asks the registry for each plug-in's registrar, in the table's order, and hands it to the plug-in library.
void registerNativePlugins(engine::PluginRegistry& registry);

} // namespace tinctoria::runner
