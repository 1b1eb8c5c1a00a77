/*
 * Sets the application icon when the window class is first registered and clears it on
 * unregistering. One process-wide flag turns repeated calls of either kind into no-ops.
 */
#include "runner/WindowClassRegistrar.h"

#include <QGuiApplication>
#include <QIcon>

// The icon's resources live in the runner's static library and are not registered by themselves.
static void initialiseRunnerResources() { Q_INIT_RESOURCE(runner); }

namespace tinctoria::runner {

WindowClassRegistrar& WindowClassRegistrar::instance()
{
    static WindowClassRegistrar registrar;
    return registrar;
}

QString WindowClassRegistrar::className() { return QStringLiteral("TINCTORIA_DESK_WINDOW"); }

void WindowClassRegistrar::ensureRegistered()
{
    if (m_registered)
        return;
    // Raised even when there is no application object; the icon then stays unset until an
    // unregister and a new registration.
    m_registered = true;
    ++m_registrationCount;
    if (qGuiApp) {
        initialiseRunnerResources();
        QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/runner/app_icon.svg")));
    }
}

void WindowClassRegistrar::unregister()
{
    if (!m_registered)
        return;
    m_registered = false;
    if (qGuiApp)
        QGuiApplication::setWindowIcon(QIcon());
}

} // namespace tinctoria::runner
