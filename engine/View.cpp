#include "engine/View.h"

#include <QLayout>
#include <QVBoxLayout>

namespace tinctoria::engine {

View::View(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("engineView"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

View::~View() = default;

void View::setRoot(QWidget* root)
{
    if (m_root == root)
        return;
    delete m_root.data();
    m_root = root;
    if (m_root) {
        layout()->addWidget(m_root);
        setFocusProxy(m_root);
    }
    scheduleFrame();
}

void View::scheduleFrame()
{
    if (m_frameScheduled)
        return;
    m_frameScheduled = true;
    QMetaObject::invokeMethod(this, &View::renderFrame, Qt::QueuedConnection);
}

void View::renderFrame()
{
    m_frameScheduled = false;
    if (!m_root)
        return;
    // The frame is the root laid out at the view's size while the window may still be hidden, so the first paint
    // after showing draws finished content.
    ensurePolished();
    m_root->ensurePolished();
    layout()->activate();
    if (m_root->layout())
        m_root->layout()->activate();
    ++m_renderedFrames;
    Q_EMIT frameRendered();
}

} // namespace tinctoria::engine
