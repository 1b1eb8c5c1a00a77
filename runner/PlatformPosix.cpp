// Linux and other non-Windows systems: the process already owns its parent's terminal, there is no COM, the
// command line is argv, and the window manager draws the title bar in the desktop's own theme.

#include "runner/Platform.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>

namespace tinctoria::runner::platform {

bool attachParentConsole() { return true; }

bool debuggerAttached() { return false; }

void openDebugConsole() {}

bool initialiseCom() { return false; }

void uninitialiseCom() {}

std::optional<std::vector<std::u16string>> processCommandLine()
{
    // The kernel's copy of argv: QCoreApplication::arguments() has Qt's own options removed already.
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray raw = file.readAll();
    if (raw.isEmpty())
        return std::nullopt;
    if (raw.endsWith('\0'))
        raw.chop(1);
    std::vector<std::u16string> arguments;
    for (const QByteArray& argument : raw.split('\0')) {
        const QString text = QString::fromLocal8Bit(argument);
        arguments.emplace_back(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    }
    return arguments;
}

std::optional<bool> systemUsesDarkTheme()
{
    if (!qGuiApp)
        return std::nullopt;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark:
        return true;
    case Qt::ColorScheme::Light:
        return false;
    case Qt::ColorScheme::Unknown:
        break;
    }
#endif
    // Qt 6.4 has no colour-scheme hint; the desktop's palette (from the platform theme) tells it instead.
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void applySystemTheme(QWidget* window)
{
    if (!window)
        return;
    // The title bar belongs to the window manager, which follows the desktop's theme by itself; the choice is kept
    // on the window so the rest of the program sees the same light/dark decision as on Windows.
    if (const auto dark = systemUsesDarkTheme())
        window->setProperty("tinctoriaDarkTitleBar", *dark);
}

QString sharedLibraryFileName(const QString& baseName)
{
    return QStringLiteral("lib") + baseName + QStringLiteral(".so");
}

std::optional<qintptr> handleNativeWindowMessage(QWidget*, const QByteArray&, void*) { return std::nullopt; }

} // namespace tinctoria::runner::platform
