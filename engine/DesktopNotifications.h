#pragma once
// System (desktop) notifications. Declared for the application; no plug-in of the runner implements it yet.

#include "engine/Plugin.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace tinctoria::engine {

struct DesktopNotification {
    int id = 0;
    QString title;
    QString body;
    QString channelId;
    QString channelDescription;
    bool operator==(const DesktopNotification&) const = default;
};

class TINCTORIA_ENGINE_EXPORT DesktopNotifications : public Plugin {
public:
    // Throws PluginError when the system's notification service cannot be reached.
    virtual QCoro::Task<void> initialise(QString appName, QString appUserModelId, QString activatorId) = 0;
    virtual QCoro::Task<void> show(DesktopNotification notification) = 0;
};

} // namespace tinctoria::engine
