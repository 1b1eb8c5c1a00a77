/*
 * Wraps each plug-in that is present in a lambda holding its raw pointer, so both must outlive the
 * returned services, while a null one leaves its member unset.
 */
#include "orders/ui/ContactServices.h"

#include "engine/Sharing.h"
#include "engine/UrlLauncher.h"

namespace tinctoria {

ContactServices ContactServices::from(engine::UrlLauncher* urls, engine::Sharing* sharing)
{
    ContactServices services;
    if (urls)
        services.openUrl = [urls](const QUrl& url) { return urls->launch(url); };
    if (sharing)
        services.shareText = [sharing](const QString& text) { sharing->shareText(text); };
    return services;
}

} // namespace tinctoria
