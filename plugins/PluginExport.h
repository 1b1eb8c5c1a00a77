#pragma once
// The registration each plug-in library exports to the runner.

#include <QtCore/qglobal.h>

#if defined(TINCTORIA_PLUGIN_LIBRARY)
#define TINCTORIA_PLUGIN_EXPORT Q_DECL_EXPORT
#else
#define TINCTORIA_PLUGIN_EXPORT Q_DECL_IMPORT
#endif

namespace tinctoria::engine {
class PluginRegistrar;
}

// The C entry the runner resolves when it loads a plug-in's library on first use: "<library>_register", e.g.
// tinctoria_plugin_printing_register. One per library, beside its registration function.
#define TINCTORIA_PLUGIN_ENTRY(library, registration)                                                                  \
    extern "C" Q_DECL_EXPORT void library##_register(tinctoria::engine::PluginRegistrar& registrar)                    \
    {                                                                                                                  \
        registration(registrar);                                                                                       \
    }
