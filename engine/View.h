#pragma once
// The engine's view: the widget the runner puts into its window's client area, holding the application's root.

#include "engine/EngineExport.h"

#include <QPointer>
#include <QWidget>

namespace tinctoria::engine {

class TINCTORIA_ENGINE_EXPORT View : public QWidget {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    // Takes ownership of `root` (a previous root is deleted), lays it out over the whole view and asks for a frame.
    void setRoot(QWidget* root);
    QWidget* root() const { return m_root; }

    // Asks for a frame on the event loop. A frame is produced only while a root exists; a request made before the
    // application has set its root is served by the frame that setRoot asks for.
    void scheduleFrame();
    int renderedFrames() const { return m_renderedFrames; }

Q_SIGNALS:
    // A frame was produced: the root is polished and laid out at the view's size, ready to be painted.
    void frameRendered();

private:
    void renderFrame();

    QPointer<QWidget> m_root;
    bool m_frameScheduled = false;
    int m_renderedFrames = 0;
};

} // namespace tinctoria::engine
