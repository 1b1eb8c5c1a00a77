#pragma once
// Channel names of the native plug-ins: the runner registers under them, the application looks plug-ins up by them.

namespace tinctoria::engine::plugin_names {
inline constexpr const char* fileDialogs = "tinctoria/file_dialogs";
inline constexpr const char* secureStorage = "tinctoria/secure_storage";
inline constexpr const char* printing = "tinctoria/printing";
inline constexpr const char* audioRecorder = "tinctoria/audio_recorder";
inline constexpr const char* vectorAnimation = "tinctoria/vector_animation";
inline constexpr const char* sharing = "tinctoria/sharing";
inline constexpr const char* urlLauncher = "tinctoria/url_launcher";
inline constexpr const char* labelPrinter = "tinctoria/label_printer";
// Declared for the application's later use; no plug-in is registered under it yet.
inline constexpr const char* desktopNotifications = "tinctoria/desktop_notifications";
} // namespace tinctoria::engine::plugin_names
