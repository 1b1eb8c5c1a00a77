#pragma once
// The application library's entry, as the engine calls it.
//
// The library exports one C function (by default named tinctoria_app_main) that the engine calls once, on the event
// loop, after the runner has registered the plug-ins. The entry gets the AppBinding: through it the application hands
// its root widget to the view and finds the plug-ins by channel name. The entry may return before the application is
// ready (start asynchronous work and set the root widget when it is built); the window stays hidden until the first
// frame after a root widget was set. Define it with:
//
//     TINCTORIA_APP_ENTRY(binding) { ... }

#include <QtCore/qglobal.h>

namespace tinctoria::engine {

class AppBinding;

using AppEntryFunction = void (*)(AppBinding* binding);

inline constexpr const char* defaultAppEntrySymbol = "tinctoria_app_main";

} // namespace tinctoria::engine

#define TINCTORIA_APP_ENTRY(binding)                                                                                   \
    extern "C" Q_DECL_EXPORT void tinctoria_app_main(tinctoria::engine::AppBinding* binding)
