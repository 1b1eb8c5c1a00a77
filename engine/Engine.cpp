/*
 * Ties one application to its view. Registrars and the binding share one channel table, and run()
 * queues the entry, which receives the binding. Each frame the view reports releases at most one
 * waiting callback, and window events go through the handlers collected from the registrars. The
 * view is held weakly, so it may be destroyed before the engine.
 */
#include "engine/Engine.h"

#include "engine/AppBinding.h"
#include "engine/View.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QWidget>

#include <exception>

namespace tinctoria::engine {

Q_LOGGING_CATEGORY(lcEngine, "tinctoria.engine")

Engine::Engine(EngineProject project, View& view, AppEntryFunction entry)
    : m_project(std::move(project))
    , m_view(&view)
    , m_entry(entry)
    , m_binding(std::make_unique<AppBinding>(view, m_channels))
{
    connect(&view, &View::frameRendered, this, &Engine::onFrameRendered);
}

// Defined here, where AppBinding is a complete type: the header only forward-declares it, and
// unique_ptr must see it to delete it.
Engine::~Engine() = default;

PluginRegistrar& Engine::registrarForPlugin(const QString& name)
{
    auto& registrar = m_registrars[name];
    if (!registrar) {
        registrar =
            std::make_unique<PluginRegistrar>(name, m_channels, m_view.data(), [this](WindowEventHandler handler) {
                addWindowEventHandler(std::move(handler));
            });
    }
    return *registrar;
}

void Engine::setNextFrameCallback(std::function<void()> callback) { m_nextFrameCallback = std::move(callback); }

void Engine::onFrameRendered()
{
    // The member is emptied before the call, so a callback can set another one for the following
    // frame without losing it.
    if (auto callback = std::exchange(m_nextFrameCallback, nullptr))
        callback();
}

void Engine::reloadSystemFonts()
{
    if (m_view) {
        // Qt re-resolves fonts on this event; the geometry update makes layouts measure text again.
        QEvent fontChange(QEvent::ApplicationFontChange);
        const auto widgets = m_view->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            QCoreApplication::sendEvent(widget, &fontChange);
            widget->updateGeometry();
            widget->update();
        }
        m_view->updateGeometry();
        m_view->update();
    }
    Q_EMIT m_binding->systemFontsReloaded();
}

void Engine::addWindowEventHandler(WindowEventHandler handler)
{
    if (handler)
        m_windowEventHandlers.push_back(std::move(handler));
}

std::optional<bool> Engine::offerWindowEvent(QEvent* event)
{
    for (const auto& handler : m_windowEventHandlers) {
        // A handler's false is a result too and ends the search.
        if (auto result = handler(event))
            return result;
    }
    return std::nullopt;
}

void Engine::run()
{
    if (m_entryQueued)
        return;
    m_entryQueued = true;
    QMetaObject::invokeMethod(this, &Engine::runEntry, Qt::QueuedConnection);
}

void Engine::runEntry()
{
    m_entryCalled = true;
    // Qt does not support exceptions passing through its event loop, so they are logged and stop
    // here; entryCalled() is true even then.
    try {
        m_entry(m_binding.get());
    } catch (const std::exception& error) {
        qCCritical(lcEngine) << "The application's entry failed:" << error.what();
    } catch (...) {
        qCCritical(lcEngine) << "The application's entry failed with an unknown error";
    }
}

} // namespace tinctoria::engine
