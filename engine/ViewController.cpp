/*
 * Starts an application from its shared library and ties the lifetimes of engine and view
 * together. create() resolves the entry before it builds anything, so a failed start leaves no
 * view or engine behind. After that, redraws go to the view and window events to the engine.
 */
#include "engine/ViewController.h"

#include "engine/AppEntry.h"
#include "engine/Engine.h"
#include "engine/View.h"

#include <QLibrary>
#include <QLoggingCategory>

namespace tinctoria::engine {

Q_LOGGING_CATEGORY(lcViewController, "tinctoria.engine")

std::unique_ptr<ViewController> ViewController::create(int width, int height, const EngineProject& project)
{
    // The library stays loaded for the rest of the process: code and metadata of the application may still be
    // referenced (queued events, static destructors) after the engine is gone.
    QLibrary library(project.applicationLibraryPath);
    if (!library.load()) {
        qCWarning(lcViewController).noquote() << "Cannot load the application library:" << library.errorString();
        return nullptr;
    }
    const QByteArray symbol =
        project.entryPoint.isEmpty() ? QByteArray(defaultAppEntrySymbol) : project.entryPoint.toUtf8();
    const auto entry = reinterpret_cast<AppEntryFunction>(library.resolve(symbol.constData()));
    if (!entry) {
        qCWarning(lcViewController).noquote() << "The application library has no entry" << symbol;
        // No code of the library is in use by the engine yet, so it can be unloaded here.
        library.unload();
        return nullptr;
    }

    auto* view = new View;
    view->resize(width, height);
    auto engine = std::make_unique<Engine>(project, *view, entry);
    // This only queues the entry, so the caller has the controller, and can register plug-ins,
    // before the application starts.
    engine->run();
    return std::unique_ptr<ViewController>(new ViewController(std::move(engine), view));
}

ViewController::ViewController(std::unique_ptr<Engine> engine, View* view)
    : m_engine(std::move(engine))
    , m_view(view)
{
}

ViewController::~ViewController()
{
    // The application's widgets are destroyed while the engine's binding and channels still exist.
    // If the window has already deleted the view, the pointer is null and the delete does nothing.
    delete m_view.data();
    m_engine.reset();
}

void ViewController::forceRedraw()
{
    if (m_view)
        m_view->scheduleFrame();
}

std::optional<bool> ViewController::handleTopLevelWindowEvent(QEvent* event)
{
    return m_engine ? m_engine->offerWindowEvent(event) : std::nullopt;
}

} // namespace tinctoria::engine
