/*
 * Builds one notification with fixed texts and awaits its display, so an exception thrown by the
 * service leaves through the returned task.
 */
#include "root/ui/TestNotification.h"

#include "engine/DesktopNotifications.h"
#include "engine/VersionInfo.h"

namespace tinctoria {

QCoro::Task<void> sendTestNotification(engine::DesktopNotifications* service, bool initialised)
{
    // Both conditions end the coroutine normally, so the caller cannot tell this from a
    // notification that was shown.
    if (!service || !initialised)
        co_return;
    engine::DesktopNotification notification;
    notification.id = 4199;
    notification.title = QString::fromLatin1(version::productName);
    notification.body = QStringLiteral("Powiadomienia działają prawidłowo.");
    notification.channelId = QStringLiteral("general");
    notification.channelDescription = QStringLiteral("Powiadomienia testowe");
    QCoro::Task<void> showing = service->show(std::move(notification));
    co_await std::move(showing);
}

} // namespace tinctoria
