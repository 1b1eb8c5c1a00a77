/*
 * Publishes a decoder that ignores its input and returns a null pointer, so a caller must test the
 * result of decode() before using it.
 */
#include "plugins/vector_animation/VectorAnimationPlugin.h"

#include "engine/PluginRegistrar.h"

namespace tinctoria::plugins {

std::unique_ptr<engine::VectorAnimationFile> VectorAnimationPlugin::decode(const QByteArray&) { return nullptr; }

void registerVectorAnimationPlugin(engine::PluginRegistrar& registrar)
{
    registrar.publish(std::make_shared<VectorAnimationPlugin>());
}

} // namespace tinctoria::plugins

TINCTORIA_PLUGIN_ENTRY(tinctoria_plugin_vector_animation, tinctoria::plugins::registerVectorAnimationPlugin)
