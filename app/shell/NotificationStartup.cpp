/*
 * Runs initialisation and the first check as one coroutine sequence, which start() lets through a
 * single time. Later checks come from two timers that both end in startCheck(), where the check
 * runs detached and its failure is logged. The store's change signal is connected only after
 * initialisation has succeeded.
 */
#include "shell/NotificationStartup.h"

#include "base/Errors.h"
#include "base/StartDetached.h"
#include "store/StoreBase.h"

#include <QLoggingCategory>
#include <QPointer>

namespace tinctoria {

namespace {

Q_LOGGING_CATEGORY(lcNotifications, "tinctoria.notifications")

} // namespace

NotificationStartup::NotificationStartup(StoreBase& store, Steps steps, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_steps(std::move(steps))
{
    // Starting a running QTimer restarts its interval, so changes at 0 s and 1.5 s give one check
    // at 3.5 s.
    m_delayedCheck.setSingleShot(true);
    m_delayedCheck.setInterval(checkDelayMs);
    m_periodicCheck.setInterval(checkPeriodMs);
    connect(&m_delayedCheck, &QTimer::timeout, this, &NotificationStartup::startCheck);
    connect(&m_periodicCheck, &QTimer::timeout, this, &NotificationStartup::startCheck);
}

QCoro::Task<void> NotificationStartup::start()
{
    if (m_started)
        co_return;
    m_started = true;
    QCoro::Task<void> sequence = runSequence();
    co_await std::move(sequence);
}

QCoro::Task<void> NotificationStartup::runSequence()
{
    // This object may be destroyed while the coroutine is suspended, so the pointer is tested
    // after each co_await before members are touched.
    QPointer<NotificationStartup> self(this);
    std::exception_ptr failure;
    try {
        // A missing step takes the same path as a failing one: into the log, with m_initialised
        // still false.
        if (!m_steps.initialise)
            throw AppError(QStringLiteral("brak usługi powiadomień"));
        QCoro::Task<void> initialised = m_steps.initialise();
        co_await std::move(initialised);
        if (!self)
            co_return;
        m_initialised = true;
        // A burst of changes leads to one check, 2 seconds after the last of them.
        connect(&m_store, &StoreBase::changed, this, [this] { m_delayedCheck.start(); });
        QCoro::Task<void> first = runCheck();
        co_await std::move(first);
        if (!self)
            co_return;
        // Reached only when the first check did not throw; after a failure there, checks come from
        // store changes alone.
        m_periodicCheck.start();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        qCDebug(lcNotifications).noquote()
            << QStringLiteral("Notification initialization error: ") + errorText(failure);
}

QCoro::Task<void> NotificationStartup::runCheck()
{
    // Counted before the step is tested, so a pass without a check function counts too.
    ++m_checksStarted;
    if (!m_steps.check)
        co_return;
    QCoro::Task<void> check = m_steps.check();
    co_await std::move(check);
}

void NotificationStartup::startCheck()
{
    if (!m_initialised)
        return;
    startDetached(runCheck(), this, [](std::exception_ptr failure) {
        qCDebug(lcNotifications).noquote() << QStringLiteral("Notification check failed: ") + errorText(failure);
    });
}

} // namespace tinctoria
