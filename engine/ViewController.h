#pragma once
// Creates and owns the engine and its view for one window.

#include "engine/EngineExport.h"
#include "engine/EngineProject.h"

#include <QPointer>

#include <memory>
#include <optional>

class QEvent;

namespace tinctoria::engine {

class Engine;
class View;

class TINCTORIA_ENGINE_EXPORT ViewController {
public:
    // Loads the project's application library and resolves its entry. Without the library or the entry there is no
    // engine: the result is null. The entry runs later, on the event loop (Engine::run).
    static std::unique_ptr<ViewController> create(int width, int height, const EngineProject& project);

    // Shuts the engine down: the view with the application's root goes first, then the engine and its plug-ins.
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    Engine* engine() const { return m_engine.get(); }
    // The view, to be put into the window's client area; the controller deletes it unless it died before.
    View* view() const { return m_view; }

    // Asks for one more frame even when the last one was produced already.
    void forceRedraw();

    // Offers an event of the top-level window; a value means it was consumed with that result.
    std::optional<bool> handleTopLevelWindowEvent(QEvent* event);

private:
    ViewController(std::unique_ptr<Engine> engine, View* view);

    std::unique_ptr<Engine> m_engine;
    QPointer<View> m_view;
};

} // namespace tinctoria::engine
