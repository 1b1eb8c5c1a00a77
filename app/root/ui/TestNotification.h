#pragma once

#include <QCoroTask>

namespace tinctoria::engine {
class DesktopNotifications;
}

namespace tinctoria {

// "Test powiadomienia": one system notification saying that notifications work. Nothing happens while the service
// has not been initialised (or there is none); a refusal of the system's service reaches the caller.
QCoro::Task<void> sendTestNotification(engine::DesktopNotifications* service, bool initialised);

} // namespace tinctoria
