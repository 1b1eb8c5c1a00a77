// The runner's only Windows calls: console, COM, the command line, the registry's theme value and DWM.

#include "runner/Platform.h"

#include "runner/WindowEvents.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstdio>
#include <io.h>
#include <iostream>

#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

namespace tinctoria::runner::platform {

namespace {
// Not in older SDK headers.
constexpr DWORD kImmersiveDarkModeAttribute = 20;
constexpr UINT kDwmColorizationColorChanged = 0x0320;
} // namespace

bool attachParentConsole() { return ::AttachConsole(ATTACH_PARENT_PROCESS) != FALSE; }

bool debuggerAttached() { return ::IsDebuggerPresent() != FALSE; }

void openDebugConsole()
{
    // Without a new console the standard streams stay as they are.
    if (::AllocConsole() == FALSE)
        return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    // Keeps the C++ streams in step with the C streams just redirected, so std::cout and std::cerr
    // reach the console too.
    std::ios::sync_with_stdio();
    // Qt writes its messages through stderr, which now points at the new console.
}

bool initialiseCom()
{
    const HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE, meaning COM was already initialised on this thread, also counts as success and also
    // needs its matching CoUninitialize(). A failure, such as a thread already in another
    // apartment model, gives false and must not be balanced.
    return SUCCEEDED(result);
}

void uninitialiseCom() { ::CoUninitialize(); }

std::optional<std::vector<std::u16string>> processCommandLine()
{
    int count = 0;
    // The array and its strings are one block owned by this function, so the texts are copied into
    // `result` before LocalFree() releases it.
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments)
        return std::nullopt;
    std::vector<std::u16string> result;
    result.reserve(static_cast<std::size_t>(count));
    // wchar_t is 16 bits wide on Windows, so the units can be read as char16_t unchanged.
    for (int i = 0; i < count; ++i)
        result.emplace_back(reinterpret_cast<const char16_t*>(arguments[i]));
    ::LocalFree(arguments);
    return result;
}

std::optional<bool> systemUsesDarkTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    // The type flag makes a value that is not a DWORD fail like a missing one, and both give no
    // answer.
    const LSTATUS status =
        ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                       L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    // The value says whether applications use the light theme, so 0 means dark and 1 means light.
    return value == 0;
}

void applySystemTheme(QWidget* window)
{
    if (!window)
        return;
    const auto dark = systemUsesDarkTheme();
    if (!dark)
        return;
    // The DWM attribute is read as a four-byte BOOL, so a C++ bool must not be passed in its
    // place.
    const BOOL enable = *dark ? TRUE : FALSE;
    ::DwmSetWindowAttribute(reinterpret_cast<HWND>(window->winId()), kImmersiveDarkModeAttribute, &enable,
                            sizeof(enable));
    window->setProperty("tinctoriaDarkTitleBar", *dark);
}

QString sharedLibraryFileName(const QString& baseName) { return baseName + QStringLiteral(".dll"); }

std::optional<qintptr> handleNativeWindowMessage(QWidget* window, const QByteArray& eventType, void* message)
{
    // Qt passes other event types for other kinds of native message; `message` is cast to MSG only
    // after this check.
    if (eventType != "windows_generic_MSG" || !message)
        return std::nullopt;
    const MSG* msg = static_cast<const MSG*>(message);
    switch (msg->message) {
    case kDwmColorizationColorChanged:
        // The colour change is fully dealt with here; returning 0 consumes it, so Qt does not see
        // it.
        applySystemTheme(window);
        return 0;
    case WM_FONTCHANGE:
        // Posted rather than sent, so it arrives through the window's event() after this native
        // message; the event queue owns and deletes the event. Returning no value lets Qt handle
        // the font change as well.
        QCoreApplication::postEvent(window, new QEvent(systemFontChangeEventType()));
        return std::nullopt;
    default:
        // WM_DPICHANGED stays with Qt, which moves the window to the suggested rectangle and rescales it.
        return std::nullopt;
    }
}

} // namespace tinctoria::runner::platform
