#pragma once
// Launching web, e-mail and telephone links in the system's handler.

#include "engine/Plugin.h"

#include <QUrl>

namespace tinctoria::engine {

class TINCTORIA_ENGINE_EXPORT UrlLauncher : public Plugin {
public:
    // True for http, https, mailto, tel and sms links; any other scheme is never launched.
    virtual bool canLaunch(const QUrl& url) const = 0;
    // False when the link is refused or the system has no handler for it.
    virtual bool launch(const QUrl& url) = 0;
};

} // namespace tinctoria::engine
