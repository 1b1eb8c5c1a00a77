// The automatic download while the purchases screen is in view: the check that starts a pass and the switch.

#include "purchases/PurchasesState.h"

#include "purchases/PurchaseAutoSync.h"

namespace tinctoria {

QCoro::Task<void> PurchasesState::autoDownloadTick()
{
    if (!autoDownloadMayRun() || m_busy || m_loading || !m_autoSync || !m_autoSync->isDue()
        || (m_prompts.onTop && !m_prompts.onTop()))
        co_return;
    QPointer<PurchasesState> self(this);
    // The pass keeps its state alive whatever happens to the screen meanwhile.
    const std::shared_ptr<PurchaseAutoSync> autoSync = m_autoSync;
    m_busy = true;
    rebuild();
    std::exception_ptr failure;
    try {
        QCoro::Task<void> passing = autoSync->run([self] { return self && self->autoDownloadMayRun(); });
        co_await std::move(passing);
        if (self && self->mayContinue()) {
            QCoro::Task<void> deriving = self->derivePaymentTerms();
            co_await std::move(deriving);
        }
        if (self && self->mayContinue()) {
            QCoro::Task<void> syncing = self->syncMarks();
            co_await std::move(syncing);
        }
    } catch (...) {
        // Only a failed save of the rate-limit wait gets here; the screen must not stay busy because of it.
        failure = std::current_exception();
    }
    endAction(self, failure);
}

QCoro::Task<void> PurchasesState::setAutoDownload(bool enabled)
{
    if (!hasAccess() || m_busy || !m_autoSync)
        co_return;
    QPointer<PurchasesState> self(this);
    const std::shared_ptr<PurchaseAutoSync> autoSync = m_autoSync;
    try {
        QCoro::Task<void> switching = autoSync->setEnabled(enabled, m_periodFrom);
        co_await std::move(switching);
    } catch (...) {
        if (self && self->m_shown) {
            self->m_errorText = purchasesErrorText(std::current_exception());
            self->rebuild();
        }
        co_return;
    }
    if (!self || !self->m_shown)
        co_return;
    self->rebuild();
    if (enabled) {
        QCoro::Task<void> ticking = self->autoDownloadTick();
        co_await std::move(ticking);
    }
}

} // namespace tinctoria
