/*
 * Forwards the root widget and frame count to a View and repeats its frame signal as its own; once
 * the view is destroyed, setting a root does nothing and the getters answer null or 0.
 */
#include "engine/AppBinding.h"

#include "engine/View.h"

namespace tinctoria::engine {

AppBinding::AppBinding(View& view, const PluginChannels& channels, QObject* parent)
    : QObject(parent)
    , m_view(&view)
    , m_channels(channels)
{
    connect(&view, &View::frameRendered, this, &AppBinding::frameRendered);
}

AppBinding::~AppBinding() = default;

void AppBinding::setRootWidget(QWidget* root)
{
    if (m_view)
        m_view->setRoot(root);
}

QWidget* AppBinding::rootWidget() const { return m_view ? m_view->root() : nullptr; }

int AppBinding::renderedFrames() const { return m_view ? m_view->renderedFrames() : 0; }

} // namespace tinctoria::engine
