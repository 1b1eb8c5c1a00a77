#pragma once
// Base of every native plug-in interface. The application finds a plug-in by its channel name and the interface it
// expects (PluginChannels::find); the runner's registration puts the real implementation behind that name and tests
// put fakes there through the same registrar.

#include "engine/EngineExport.h"

#include <stdexcept>
#include <string>

namespace tinctoria::engine {

class TINCTORIA_ENGINE_EXPORT Plugin {
public:
    virtual ~Plugin();

protected:
    Plugin() = default;
    Plugin(const Plugin&) = default;
    Plugin& operator=(const Plugin&) = default;
};

// A plug-in operation that the platform could not carry out (no printer, storage unreadable, recorder failure...).
// The message is technical; the application maps failures to its own Polish texts.
class TINCTORIA_ENGINE_EXPORT PluginError : public std::runtime_error {
public:
    explicit PluginError(const std::string& message);
    ~PluginError() override;
};

} // namespace tinctoria::engine
