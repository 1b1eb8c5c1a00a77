#pragma once
// What the application library receives from the engine at its entry (see AppEntry.h).

#include "engine/EngineExport.h"
#include "engine/PluginChannels.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace tinctoria::engine {

class View;

class TINCTORIA_ENGINE_EXPORT AppBinding : public QObject {
    Q_OBJECT
public:
    AppBinding(View& view, const PluginChannels& channels, QObject* parent = nullptr);
    ~AppBinding() override;

    // Hands the application's root widget to the view (which takes ownership and replaces an earlier root) and asks
    // for the first frame; the runner shows its window on that frame.
    void setRootWidget(QWidget* root);
    QWidget* rootWidget() const;

    // The native plug-ins, by channel name (engine/PluginNames.h).
    const PluginChannels& channels() const { return m_channels; }
    template<typename Interface>
    Interface* plugin(const QString& name) const
    {
        return m_channels.find<Interface>(name);
    }

    int renderedFrames() const;

    // Objects the application parents to the binding are released when the engine shuts down, after the root widget.

Q_SIGNALS:
    void frameRendered();
    // The system's fonts changed (installed or removed) and the view was laid out again.
    void systemFontsReloaded();

private:
    QPointer<View> m_view;
    const PluginChannels& m_channels;
};

} // namespace tinctoria::engine
