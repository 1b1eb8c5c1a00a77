#pragma once

namespace tinctoria::runner {

// The program: opens the main window with the engine and runs the event loop until it is closed.
// 0 after a normal end, 1 when the window or the engine cannot be created.
int runnerMain(int argc, char** argv);

} // namespace tinctoria::runner
