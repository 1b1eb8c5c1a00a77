#pragma once
// Web, e-mail, telephone and SMS links opened by the system's handler (browser, mail program, phone link).

#include "plugins/PluginExport.h"

#include "engine/UrlLauncher.h"

#include <functional>

namespace tinctoria::engine {
class PluginRegistrar;
}

namespace tinctoria::plugins {

class TINCTORIA_PLUGIN_EXPORT UrlLauncherPlugin : public engine::UrlLauncher {
public:
    using Opener = std::function<bool(const QUrl& url)>;

    // `opener` defaults to QDesktopServices::openUrl.
    explicit UrlLauncherPlugin(Opener opener = {});

    bool canLaunch(const QUrl& url) const override;
    bool launch(const QUrl& url) override;

private:
    Opener m_opener;
};

TINCTORIA_PLUGIN_EXPORT void registerUrlLauncherPlugin(engine::PluginRegistrar& registrar);

} // namespace tinctoria::plugins
