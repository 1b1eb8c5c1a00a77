#include "runner/EngineWindow.h"

#include "runner/NativePlugins.h"
#include "runner/WindowEvents.h"

#include "engine/Engine.h"
#include "engine/View.h"
#include "engine/ViewController.h"

#include <QEvent>

namespace tinctoria::runner {

EngineWindow::EngineWindow(engine::EngineProject project, DpiSource dpiSource, PluginRegistration registerPlugins)
    : Win32Window(std::move(dpiSource))
    , m_project(std::move(project))
    , m_registerPlugins(registerPlugins ? std::move(registerPlugins) : PluginRegistration(&registerNativePlugins))
{
}

EngineWindow::~EngineWindow()
{
    // The base destructor would call the base's onDestroying only; the engine goes here, before the window.
    m_controller.reset();
}

bool EngineWindow::onCreated()
{
    if (!Win32Window::onCreated())
        return false;
    const QRect frame = clientArea();
    m_controller.reset();
    m_controller = engine::ViewController::create(frame.width(), frame.height(), m_project);
    if (!m_controller || !m_controller->engine() || !m_controller->view())
        return false;

    m_registerPlugins(*m_controller->engine());
    setContent(m_controller->view());
    m_controller->engine()->setNextFrameCallback([this] { show(); });
    // A frame may have been produced before the callback was set; ask for one more.
    m_controller->forceRedraw();
    return true;
}

bool EngineWindow::handleMessage(QEvent* event)
{
    if (m_controller) {
        if (const auto result = m_controller->handleTopLevelWindowEvent(event))
            return *result;
    }
    if (event->type() == systemFontChangeEventType() && m_controller)
        m_controller->engine()->reloadSystemFonts();
    return Win32Window::handleMessage(event);
}

void EngineWindow::onDestroying() { m_controller.reset(); }

} // namespace tinctoria::runner
