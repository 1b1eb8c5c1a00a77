// "Test powiadomienia": one notification handed to the system's service once it has been initialised, none before.

#include "support/RunTask.h"
#include "support/TestSupport.h"

#include "engine/DesktopNotifications.h"
#include "root/ui/TestNotification.h"

#include <vector>

namespace tinctoria::test {
namespace {

// Records each notification it accepts, in order, so a test can count and compare them.
class RecordingNotifications : public engine::DesktopNotifications {
public:
    QCoro::Task<void> initialise(QString, QString, QString) override { co_return; }
    QCoro::Task<void> show(engine::DesktopNotification notification) override
    {
        // The refusal comes before the push, so a refused notification is not recorded. As this is
        // a coroutine, the exception travels in the task and surfaces where the task is run.
        if (refuse)
            throw engine::PluginError("service gone");
        shown.push_back(std::move(notification));
        co_return;
    }
    std::vector<engine::DesktopNotification> shown;
    bool refuse = false;
};

TEST(TestSendTestNotification, ShownOnlyOnceTheServiceIsReady)
{
    RecordingNotifications service;
    // Readiness and a service are both needed: the first call has a service that is not ready, the
    // second a ready flag but a null service. Neither may throw.
    runTask(sendTestNotification(&service, false));
    runTask(sendTestNotification(nullptr, true));
    EXPECT_TRUE(service.shown.empty());

    runTask(sendTestNotification(&service, true));
    ASSERT_EQ(service.shown.size(), 1u);
    EXPECT_EQ(service.shown[0],
              (engine::DesktopNotification{4199, QStringLiteral("Tinctoria"),
                                           QStringLiteral("Powiadomienia działają prawidłowo."),
                                           QStringLiteral("general"), QStringLiteral("Powiadomienia testowe")}));

    // A failure inside the service has to reach the caller and not be swallowed.
    service.refuse = true;
    EXPECT_THROW(runTask(sendTestNotification(&service, true)), engine::PluginError);
}

} // namespace
} // namespace tinctoria::test
