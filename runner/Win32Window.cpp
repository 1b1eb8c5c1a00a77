/*
 * Manages one top-level window and the content widget that fills it. create() builds a hidden
 * native window and then calls onCreated(); the window's events come back through handleMessage().
 * It ends either in destroy(), which deletes it at once, or in onClosed(), which defers the
 * deletion because the window is still inside its own event. m_window is null whenever there is no
 * usable window, and the methods test it.
 */
#include "runner/Win32Window.h"

#include "runner/Platform.h"
#include "runner/TopLevelWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace tinctoria::runner {

Win32Window::Win32Window(DpiSource dpiSource)
    : m_dpiSource(std::move(dpiSource))
{
    WindowClassRegistrar::instance().windowConstructed();
}

Win32Window::~Win32Window()
{
    // Reported before destroy(), which asks liveWindows() whether the window class can be
    // unregistered.
    WindowClassRegistrar::instance().windowDestructed();
    destroy();
}

bool Win32Window::create(const QString& title, QPoint origin, QSize size)
{
    destroy();
    WindowClassRegistrar::instance().ensureRegistered();

    const int dpi = m_dpiSource ? m_dpiSource(origin) : baseDpi;
    const QRect physical = scaledWindowRect(origin, size, dpi);

    // Qt places widgets in device-independent pixels: divide by the ratio Qt itself applies on that screen so the
    // window ends up with the physical geometry computed above.
    QScreen* screen = QGuiApplication::screenAt(origin);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    // With a ratio of 1.5, a physical width of 1920 becomes 1280.
    const auto toQt = [ratio](int value) { return static_cast<int>(std::lround(value / ratio)); };

    auto* window = new TopLevelWidget(*this);
    window->setWindowTitle(title);
    window->move(toQt(physical.x()), toQt(physical.y()));
    window->resize(toQt(physical.width()), toQt(physical.height()));
    window->winId(); // creates the native window, still hidden
    if (!window->windowHandle()) {
        // Detached first so that events sent during deletion do not reach this object.
        window->detach();
        delete window;
        return false;
    }
    m_window = window;
    platform::applySystemTheme(window);
    // On false the window stays in m_window; a later destroy() removes it.
    return onCreated();
}

void Win32Window::destroy()
{
    // Runs even when there is no window, and again after a close, so an override must bear
    // repeated calls. It comes first so that a subclass can release what depends on the window.
    onDestroying();
    if (m_window) {
        TopLevelWidget* window = m_window;
        // Cleared before the delete, so code running during it finds no window.
        m_window = nullptr;
        window->detach();
        delete window;
    }
    m_content = nullptr;
    auto& registrar = WindowClassRegistrar::instance();
    if (registrar.liveWindows() == 0)
        registrar.unregister();
}

bool Win32Window::show()
{
    if (!m_window)
        return false;
    // The result tells whether the window was visible before, not whether showing it worked.
    const bool wasVisible = m_window->isVisible();
    m_window->showNormal();
    return wasVisible;
}

void Win32Window::setContent(QWidget* content)
{
    m_content = content;
    if (!m_window || !content)
        return;
    // Reparenting hides a widget, hence the show() below. The window, as Qt parent, now deletes
    // the content with itself.
    content->setParent(m_window);
    content->setGeometry(clientArea());
    content->show();
    content->setFocus(Qt::OtherFocusReason);
}

QRect Win32Window::clientArea() const { return m_window ? m_window->rect() : QRect(); }

QWidget* Win32Window::handle() const { return m_window; }

bool Win32Window::onCreated() { return true; }

void Win32Window::onDestroying() {}

bool Win32Window::handleMessage(QEvent* event)
{
    // Events arriving while create() is still building the window end here, since m_window is set
    // afterwards.
    if (!m_window)
        return false;
    TopLevelWidget* window = m_window;
    switch (event->type()) {
    case QEvent::Close:
        event->accept();
        onClosed();
        return true;
    case QEvent::Resize: {
        // Qt handles the resize first; then the content is fitted to the new client area.
        const bool handled = window->defaultEvent(event);
        if (m_content) {
            m_content->setGeometry(clientArea());
            m_content->update();
        }
        return handled;
    }
    case QEvent::WindowActivate: {
        const bool handled = window->defaultEvent(event);
        // Keyboard focus goes to the content, not the frame around it.
        if (m_content)
            m_content->setFocus(Qt::ActiveWindowFocusReason);
        return handled;
    }
    case QEvent::ThemeChange:
    case QEvent::ApplicationPaletteChange: {
        const bool handled = window->defaultEvent(event);
        platform::applySystemTheme(window);
        return handled;
    }
    default:
        return window->defaultEvent(event);
    }
}

void Win32Window::onClosed()
{
    // The window is being closed from inside its own event: it is forgotten now and deleted once the event is over.
    TopLevelWidget* window = m_window;
    // With m_window already null, the destroy() below skips its immediate delete but still runs
    // onDestroying() and clears the content.
    m_window = nullptr;
    window->detach();
    window->hide();
    window->deleteLater();
    destroy();
    if (m_quitOnClose)
        QCoreApplication::exit(0);
}

} // namespace tinctoria::runner
