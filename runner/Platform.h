#pragma once
// The runner's calls into the operating system. Windows implements them in PlatformWindows.cpp (the only file with
// Windows calls); PlatformPosix.cpp gives the equivalent, or nothing, elsewhere.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tinctoria::runner::platform {

// Attaches to the console of the parent process; true when the process has that console's output.
bool attachParentConsole();
bool debuggerAttached();
// Opens a console of the process's own and points the standard streams at it.
void openDebugConsole();

// COM for the UI thread as a single-threaded apartment; true when it must be uninitialised later.
bool initialiseCom();
void uninitialiseCom();

// The command line split into arguments, the program's path first; none when it cannot be split.
std::optional<std::vector<std::u16string>> processCommandLine();

// Whether the desktop asks for dark window frames; none when the setting cannot be read.
std::optional<bool> systemUsesDarkTheme();
// Gives the window's title bar the desktop's light or dark look; changes nothing when the setting cannot be read.
void applySystemTheme(QWidget* window);

// The file name of a shared library with this base name ("libname.so", "name.dll").
QString sharedLibraryFileName(const QString& baseName);

// A native message of the top-level window that the platform handles before Qt; a value consumes it.
std::optional<qintptr> handleNativeWindowMessage(QWidget* window, const QByteArray& eventType, void* message);

} // namespace tinctoria::runner::platform
