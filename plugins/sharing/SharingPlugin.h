#pragma once
// Sharing on the desktop: a file is saved as a copy where the user chooses, a text goes to the clipboard.

#include "plugins/PluginExport.h"

#include "engine/Sharing.h"

#include <QPointer>
#include <QWidget>

namespace tinctoria::engine {
class PluginRegistrar;
}

namespace tinctoria::plugins {

class TINCTORIA_PLUGIN_EXPORT SharingPlugin : public engine::Sharing {
public:
    explicit SharingPlugin(QWidget* parent);

    QCoro::Task<std::optional<QString>> shareFile(engine::SharedFile file) override;
    void shareText(const QString& text) override;
    bool revealFile(const QString& path) override;

private:
    QPointer<QWidget> m_parent;
};

TINCTORIA_PLUGIN_EXPORT void registerSharingPlugin(engine::PluginRegistrar& registrar);

} // namespace tinctoria::plugins
