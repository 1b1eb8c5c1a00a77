#pragma once
// Writes the owner's automatic backup copy every six hours while the application runs. The schedule belongs to the
// backup folder (its state file), not to the process, so a copy that fell due while the program was closed is
// written at the first check after it is back; the folder's lock file keeps two running instances from writing the
// same copy. Checks come from a 60-second timer, a timer set for the next due moment, and the owner of the
// controller (after every change of the store and when the application resumes).

#include "base/Instant.h"
#include "sync/AutoBackupState.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace tinctoria {

class AutoBackupController : public QObject {
    Q_OBJECT
public:
    // What the controller asks of the workshop's store.
    struct Callbacks {
        // The scope whose copies are due now, or none (signed out, no company, not the owner).
        std::function<std::optional<AutoBackupScope>()> scope;
        // Whether a copy may be written at this moment (no refresh or action running).
        std::function<bool()> allowed;
        // The folder of the scope's copies, created.
        std::function<QString(const AutoBackupScope&)> folder;
        // Writes the copy of the slot; gives its file and creation time.
        std::function<QCoro::Task<BackupCopyResult>(AutoBackupScope scope, Instant slot, Instant now)> write;
    };

    explicit AutoBackupController(Callbacks callbacks, QObject* parent = nullptr);
    ~AutoBackupController() override;

    // The first call starts the 60-second timer and checks at once; later calls and calls after dispose() do
    // nothing.
    void start();
    // One check. Never fails: a failure becomes the error text and no attempt starts for a minute.
    QCoro::Task<void> tick();
    // Starts a check without waiting for it (timers, store changes).
    void requestTick();
    void onResumed();
    // No ticks, timers or changed() from here on.
    void dispose();

    bool isStarted() const noexcept { return m_started; }
    bool isDisposed() const noexcept { return m_disposed; }
    bool isRunning() const noexcept { return m_running; }
    const std::optional<AutoBackupState>& state() const noexcept { return m_state; }
    const std::optional<QString>& folderPath() const noexcept { return m_folderPath; }
    const std::optional<QString>& errorText() const noexcept { return m_errorText; }
    const std::optional<Instant>& retryAt() const noexcept { return m_retryAt; }
    // The moment the due timer is set for, when it runs.
    std::optional<Instant> dueTimerAt() const;

    static const QString retryText;
    static constexpr int periodMs = 60'000;
    static constexpr int retryDelaySeconds = 60;

Q_SIGNALS:
    void changed();

private:
    // Runs the due copy while holding the folder's lock. Another process holding it means it is writing this
    // folder's copy now: the check ends without waiting and the next one tries again.
    QCoro::Task<void> runLocked(AutoBackupScope scope, QString key, Instant now);
    QCoro::Task<void> runDueBackup(QString folder, AutoBackupScope scope, QString key, Instant now);
    std::optional<QString> currentKey() const;
    bool isStillCurrent(const QString& key) const;
    void scheduleDueTimer();
    void notifyIfAlive();

    Callbacks m_callbacks;
    QTimer m_periodicTimer;
    QTimer m_dueTimer;
    std::optional<Instant> m_dueAt;
    bool m_running = false;
    bool m_disposed = false;
    bool m_started = false;
    std::optional<QString> m_scopeKey;
    std::optional<Instant> m_retryAt;
    std::optional<AutoBackupState> m_state;
    std::optional<QString> m_folderPath;
    std::optional<QString> m_errorText;
};

} // namespace tinctoria
