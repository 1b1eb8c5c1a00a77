/*
 * Filters links by scheme before handing them to an opener function. launch() repeats the
 * canLaunch() test itself, so callers need not ask first.
 */
#include "plugins/url_launcher/UrlLauncherPlugin.h"

#include "engine/PluginRegistrar.h"

#include <QDesktopServices>

namespace tinctoria::plugins {

// An empty std::function tests false and is replaced here, so m_opener can be called without a
// check.
UrlLauncherPlugin::UrlLauncherPlugin(Opener opener)
    : m_opener(opener ? std::move(opener) : Opener([](const QUrl& url) { return QDesktopServices::openUrl(url); }))
{
}

bool UrlLauncherPlugin::canLaunch(const QUrl& url) const
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // Only these reach the system's handlers: a file:, script or custom-scheme link from data is never opened.
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    // These schemes carry their target in the path, not the host: "mailto:?subject=x" has an empty
    // path and is refused.
    if (scheme == u"mailto" || scheme == u"tel" || scheme == u"sms")
        return !url.path().isEmpty();
    return false;
}

bool UrlLauncherPlugin::launch(const QUrl& url) { return canLaunch(url) && m_opener(url); }

void registerUrlLauncherPlugin(engine::PluginRegistrar& registrar)
{
    registrar.publish(std::make_shared<UrlLauncherPlugin>());
}

} // namespace tinctoria::plugins

TINCTORIA_PLUGIN_ENTRY(tinctoria_plugin_url_launcher, tinctoria::plugins::registerUrlLauncherPlugin)
