#pragma once
// Native open and save dialogs through QFileDialog (the platform's own dialog where Qt has one).

#include "plugins/PluginExport.h"

#include "engine/FileDialogs.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;

namespace tinctoria::engine {
class PluginRegistrar;
}

namespace tinctoria::plugins {

class TINCTORIA_PLUGIN_EXPORT FileDialogsPlugin : public engine::FileDialogs {
public:
    // Dialogs open over `parent`'s window; without one they are top-level.
    explicit FileDialogsPlugin(QWidget* parent);

    QCoro::Task<std::optional<QString>> openFile(engine::OpenFileRequest request) override;
    QCoro::Task<std::optional<QString>> saveFile(engine::SaveFileRequest request) override;

    // "Arkusze (*.csv *.xlsx)" for each filter, as QFileDialog expects them.
    static QStringList nameFilters(const std::vector<engine::FileFilter>& filters);
    // The save dialog as saveFile shows it, not yet open (the screens gallery draws it).
    static QFileDialog* newSaveDialog(QWidget* parent, const engine::SaveFileRequest& request);

private:
    QPointer<QWidget> m_parent;
};

TINCTORIA_PLUGIN_EXPORT void registerFileDialogsPlugin(engine::PluginRegistrar& registrar);

} // namespace tinctoria::plugins
