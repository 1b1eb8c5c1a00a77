#pragma once

namespace tinctoria::engine {
class AppBinding;
}

namespace tinctoria {

// The application's start, in this order: the UI fonts, the theme, the central store (data file loaded, saved
// session restored, refreshed when signed in), the root views handed to the engine, and then, without waiting, the
// desktop notifications. The first frame is asked for only when the store is ready.
void startApplication(engine::AppBinding* binding);

} // namespace tinctoria
