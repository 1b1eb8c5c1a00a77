#pragma once

#include <QCoroTask>

#include <functional>

namespace tinctoria::engine {
class DesktopNotifications;
}

namespace tinctoria {

// "Test powiadomienia": one system notification saying that notifications work. Nothing happens while the service
// has not been initialised (or there is none); a refusal of the system's service reaches the caller.
QCoro::Task<void> sendTestNotification(engine::DesktopNotifications* service, bool initialised);

// The account page's "Test powiadomienia": offered only where a notification plug-in is registered, so without one
// the action is empty and the page leaves the button off. `ready` tells whether the service has been initialised.
std::function<QCoro::Task<void>()> testNotificationAction(engine::DesktopNotifications* service,
                                                          std::function<bool()> ready);

} // namespace tinctoria
