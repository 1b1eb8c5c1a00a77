#pragma once

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <functional>

namespace tinctoria {

class StoreBase;

// Starts the desktop notifications once the first frame is on its way: initialises the notification service, then
// checks once now, 2 seconds after the last of a burst of store changes, and every 300 seconds. Until the service
// is initialised no check runs. A failure on the way is written to the log and the application runs on.
class NotificationStartup : public QObject {
    Q_OBJECT
public:
    struct Steps {
        // Initialises the system's notification service; throws when it cannot.
        std::function<QCoro::Task<void>()> initialise;
        // One notification pass of the store.
        std::function<QCoro::Task<void>()> check;
    };

    static constexpr int checkDelayMs = 2000;
    static constexpr int checkPeriodMs = 300'000;

    NotificationStartup(StoreBase& store, Steps steps, QObject* parent = nullptr);

    // Runs the sequence once; later calls return at once. Never fails: failures go to the log.
    QCoro::Task<void> start();
    bool isInitialised() const noexcept { return m_initialised; }
    int checksStarted() const noexcept { return m_checksStarted; }

private:
    QCoro::Task<void> runSequence();
    QCoro::Task<void> runCheck();
    void startCheck();

    StoreBase& m_store;
    Steps m_steps;
    bool m_started = false;
    bool m_initialised = false;
    int m_checksStarted = 0;
    QTimer m_delayedCheck;
    QTimer m_periodicCheck;
};

} // namespace tinctoria
