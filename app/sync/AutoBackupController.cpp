/*
 * Runs at most one backup check at a time as a chain of coroutines: tick() compares the current
 * scope with the one seen last, runLocked() takes the folder's lock, and runDueBackup() reads the
 * folder's state, writes a copy when one is due and saves the new state. The steps share the
 * object's members, and the object may be gone or serve another scope after a wait, so both are
 * checked before members change. A finished check sets the due timer, which leads back to tick();
 * a failed run ends there as an error text and a retry moment.
 */
#include "sync/AutoBackupController.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "base/StartDetached.h"
#include "sync/FileError.h"
#include "sync/FileLock.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <system_error>

namespace tinctoria {

Q_LOGGING_CATEGORY(lcAutoBackup, "tinctoria.backup")

const QString AutoBackupController::retryText =
    QStringLiteral("Nie udało się zapisać kopii. Program ponowi próbę za minutę.");

AutoBackupController::AutoBackupController(Callbacks callbacks, QObject* parent)
    : QObject(parent)
    , m_callbacks(std::move(callbacks))
{
    m_periodicTimer.setInterval(periodMs);
    connect(&m_periodicTimer, &QTimer::timeout, this, &AutoBackupController::requestTick);
    m_dueTimer.setSingleShot(true);
    connect(&m_dueTimer, &QTimer::timeout, this, &AutoBackupController::requestTick);
}

AutoBackupController::~AutoBackupController() { dispose(); }

void AutoBackupController::start()
{
    if (m_started || m_disposed)
        return;
    m_started = true;
    m_periodicTimer.start();
    requestTick();
}

void AutoBackupController::requestTick()
{
    if (m_disposed)
        return;
    // Failures of the backup run are handled inside tick(); what arrives here was thrown outside
    // its try block, for example by the scope callback.
    startDetached(tick(), this, [](std::exception_ptr failure) {
        qCWarning(lcAutoBackup).noquote() << "Automatic backup check failed:" << tinctoria::errorText(failure);
    });
}

void AutoBackupController::onResumed() { requestTick(); }

void AutoBackupController::dispose()
{
    if (m_disposed)
        return;
    // A run already waiting for its copy is not cancelled. While the object lives, it still
    // records the finished copy in the state file, but it no longer updates the shown state or
    // emits changed().
    m_disposed = true;
    m_dueTimer.stop();
    m_periodicTimer.stop();
    m_dueAt.reset();
}

std::optional<Instant> AutoBackupController::dueTimerAt() const
{
    // A single-shot timer that has fired leaves m_dueAt set until the next scheduling, so the
    // timer itself is asked first.
    return m_dueTimer.isActive() ? m_dueAt : std::nullopt;
}

std::optional<QString> AutoBackupController::currentKey() const
{
    const std::optional<AutoBackupScope> scope = m_callbacks.scope ? m_callbacks.scope() : std::nullopt;
    return scope ? std::optional<QString>(scope->key()) : std::nullopt;
}

bool AutoBackupController::isStillCurrent(const QString& key) const
{
    // An absent key never equals the given one, so signing out counts as a change. A missing
    // `allowed` callback means no.
    return !m_disposed && currentKey() == key && m_callbacks.allowed && m_callbacks.allowed();
}

void AutoBackupController::notifyIfAlive()
{
    if (!m_disposed)
        Q_EMIT changed();
}

QCoro::Task<void> AutoBackupController::tick()
{
    if (m_disposed)
        co_return;
    const std::optional<AutoBackupScope> scope = m_callbacks.scope ? m_callbacks.scope() : std::nullopt;
    const std::optional<QString> key = scope ? std::optional<QString>(scope->key()) : std::nullopt;
    // This comes before the m_running test so that a scope change during a long write clears the
    // old scope's details at once. Two absent keys are equal, so staying without a scope signals
    // nothing.
    if (key != m_scopeKey) {
        // What the card shows belongs to the scope seen last; the old folder keeps its state and copies.
        m_scopeKey = key;
        m_state.reset();
        m_folderPath.reset();
        m_errorText.reset();
        m_retryAt.reset();
        m_dueTimer.stop();
        m_dueAt.reset();
        notifyIfAlive();
    }
    if (m_running || !scope)
        co_return;
    if (!m_callbacks.allowed || !m_callbacks.allowed())
        co_return;
    const Instant now = Clock::nowUtc();
    // The delay counts from the start of the failed check: one begun at 12:00:00 that fails at
    // 12:00:40 may be repeated from 12:01:00.
    if (m_retryAt && now < *m_retryAt)
        co_return;

    // Nothing is awaited between the m_running test and this line, so two overlapping ticks cannot
    // both get past it.
    m_running = true;
    QPointer<AutoBackupController> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> run = runLocked(*scope, *key, now);
        co_await std::move(run);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        qCWarning(lcAutoBackup).noquote() << "Automatic backup failed:" << tinctoria::errorText(failure);
        // A failure of a scope that is no longer current says nothing about the current one.
        if (!m_disposed && currentKey() == *key) {
            m_errorText = retryText;
            m_retryAt = now.addSecs(retryDelaySeconds);
        }
    }
    // Cleared after a failure too; otherwise each later check would stop at the m_running test.
    m_running = false;
    if (!m_disposed)
        scheduleDueTimer();
    notifyIfAlive();
}

QCoro::Task<void> AutoBackupController::runLocked(AutoBackupScope scope, QString key, Instant now)
{
    const QString folder = m_callbacks.folder(scope);
    std::optional<FileLock> lock = FileLock::tryAcquire(folder + QLatin1Char('/') + auto_backup::lockFileName);
    if (!lock) {
        // This is not a failure: no error text or retry delay is set, and the state shown stays as
        // it was.
        qCInfo(lcAutoBackup).noquote() << "Another instance is writing the automatic backup of" << folder;
        co_return;
    }
    // The lock is released when this frame ends, whatever the run did.
    QCoro::Task<void> run = runDueBackup(folder, std::move(scope), std::move(key), now);
    co_await std::move(run);
}

QCoro::Task<void> AutoBackupController::runDueBackup(QString folder, AutoBackupScope scope, QString key, Instant now)
{
    QPointer<AutoBackupController> self(this);
    if (!isStillCurrent(key))
        co_return;
    AutoBackupState state = readAutoBackupState(folder, key, now);
    if (!isStillCurrent(key))
        co_return;
    m_state = state;
    m_folderPath = folder;
    const bool lastCopyMissing = state.lastFile && !QFileInfo::exists(*state.lastFile);
    if (!isStillCurrent(key))
        co_return;

    // With a six-hour interval and a last copy at 06:00, a check at 14:30 writes the 12:00 slot,
    // and the next falls due at 20:30. In a new folder firstSeenAt equals `now`, so the first copy
    // is due immediately.
    if (!(now < state.nextDueAt()) || lastCopyMissing) {
        // A copy written late still carries the slot that fell due; the next one counts from its creation.
        const Instant slot = lastCopyMissing ? now : state.nextDueAt();
        QCoro::Task<BackupCopyResult> write = m_callbacks.write(scope, slot, now);
        const BackupCopyResult copy = co_await std::move(write);
        if (!self)
            co_return;
        // Throwing before the state is saved keeps the slot due, so a later attempt writes it
        // again.
        if (!QFileInfo::exists(copy.file))
            throw FileError(QStringLiteral("Brak pliku kopii."), copy.file,
                            std::make_error_code(std::errc::no_such_file_or_directory));
        // Saved even if the scope changed during the write, because folder and key still belong to
        // the scope this run began with.
        state.lastCompletedAt = copy.createdAt;
        state.lastFile = copy.file;
        writeAutoBackupState(folder, key, state);
    }
    // `allowed` is left out here: a refresh begun during the write must not hide a finished copy.
    if (!m_disposed && currentKey() == key) {
        m_state = state;
        m_errorText.reset();
        m_retryAt.reset();
    }
}

void AutoBackupController::scheduleDueTimer()
{
    m_dueTimer.stop();
    m_dueAt.reset();
    // A tick() awaited before start() therefore does its check without setting a timer.
    if (!m_started || !m_state)
        return;
    const Instant due = m_state->nextDueAt();
    const Instant now = Clock::nowUtc();
    // A moment already past is left to the next periodic check.
    if (!(now < due))
        return;
    // Timers count in int milliseconds; a far moment is approached in steps, each check setting the next one.
    const qint64 remainingMs = (due.microsSinceEpoch() - now.microsSinceEpoch() + 999) / 1000;
    // The wait is rounded up, 1,500 microseconds giving 2 ms, so that the timer is not set short
    // of the due moment. m_dueAt keeps the real moment even when the timer is capped at 24 hours.
    m_dueAt = due;
    m_dueTimer.start(int(std::min<qint64>(remainingMs, 24LL * 3600 * 1000)));
}

} // namespace tinctoria
