#include "engine/Plugin.h"

namespace tinctoria::engine {

// Out of line so the type information of the base lives in the engine library only.
Plugin::~Plugin() = default;

PluginError::PluginError(const std::string& message)
    : std::runtime_error(message)
{
}

PluginError::~PluginError() = default;

} // namespace tinctoria::engine
