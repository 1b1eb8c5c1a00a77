#pragma once
// The vector-animation runtime of the Qt engine. It plays no third-party animation format, so every file decodes
// to none and the application shows its own drawn figure (which it does whenever the runtime yields no file).

#include "plugins/PluginExport.h"

#include "engine/VectorAnimation.h"

namespace tinctoria::engine {
class PluginRegistrar;
}

namespace tinctoria::plugins {

class TINCTORIA_PLUGIN_EXPORT VectorAnimationPlugin : public engine::VectorAnimation {
public:
    std::unique_ptr<engine::VectorAnimationFile> decode(const QByteArray& bytes) override;
};

TINCTORIA_PLUGIN_EXPORT void registerVectorAnimationPlugin(engine::PluginRegistrar& registrar);

} // namespace tinctoria::plugins
