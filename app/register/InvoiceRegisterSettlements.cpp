// The settlements ledger opened from the register: what it reads, what it may open and when it may.

#include "register/InvoiceRegisterState.h"

#include "base/Errors.h"
#include "purchases/PurchaseStores.h"
#include "register/InvoiceRegisterHost.h"
#include "register/ledger/SettlementsSource.h"
#include "store/AppStore.h"

#include <QPointer>

namespace tinctoria {

namespace {

// The store comes as a QPointer, so one destroyed before the ledger asks for its invoices ends in
// a StateError instead of a read through a dead pointer. Nothing touches the pointer again after
// the wait.
QCoro::Task<QList<Invoice>> ledgerInvoices(QPointer<InvoiceStore> store)
{
    if (!store)
        throw StateError(QStringLiteral("Brak dostępu."));
    QCoro::Task<QList<Invoice>> loading = store->loadInvoices();
    co_return co_await std::move(loading);
}

QCoro::Task<PurchaseStores> ledgerPurchaseStores(QPointer<AppStore> store, Json settings)
{
    if (!store)
        throw StateError(QStringLiteral("Brak dostępu."));
    QCoro::Task<PurchaseStores> opening = openPurchaseStores(*store, std::move(settings));
    co_return co_await std::move(opening);
}

// A ledger row ends in one of two places: with `settlement` true the document goes to the payment
// dialog, otherwise to the "view" command. A register that is already gone makes the click do
// nothing.
QCoro::Task<void> ledgerSalesPage(QPointer<InvoiceRegisterState> state, Invoice document, bool settlement)
{
    if (!state)
        co_return;
    if (settlement) {
        QCoro::Task<void> paying = state->showPaymentDialog(std::move(document));
        co_await std::move(paying);
    } else {
        QCoro::Task<void> viewing = state->runCommand(QStringLiteral("view"), std::move(document));
        co_await std::move(viewing);
    }
}

QCoro::Task<void> ledgerPurchasePage(InvoiceRegisterHost* host, QPointer<InvoiceRegisterState> state,
                                     LedgerPurchasePage page, std::function<bool()> canRead)
{
    if (!state || !host)
        co_return;
    QCoro::Task<void> showing = host->showLedgerPurchasePage(std::move(page), std::move(canRead));
    co_await std::move(showing);
}

} // namespace

QCoro::Task<void> InvoiceRegisterState::openSettlementsSheet(bool scheduleMode,
                                                             std::optional<QString> counterpartyFilter)
{
    // Copied at opening: canRead compares this id with the current one for as long as the ledger
    // is up.
    const std::optional<QString> companyId = m_store.data().companyId;
    if (!m_host || !companyId || !invoiceStore())
        co_return;
    QPointer<InvoiceRegisterState> self = this;
    QPointer<InvoiceStore> invoices = invoiceStore();
    QPointer<AppStore> store = &m_store;
    // Evaluated anew at each call, with each pointer tested before it is used, so the order of the
    // terms matters. Opened for company "A", it turns false once the store moves to "B", even for
    // the owner of both.
    const std::function<bool()> canRead = [self, invoices, store, id = *companyId] {
        return self && self->isShown() && invoices && store && store->data().isOwner() && store->data().companyId == id
               && invoices->companyId() == id;
    };
    if (!canRead())
        co_return;
    InvoiceRegisterHost* host = m_host;
    SettlementsSource::Inputs source;
    source.canRead = canRead;
    source.loadInvoices = [invoices] { return ledgerInvoices(invoices); };
    // The settings are taken when the ledger opens, and each call hands over a copy of those;
    // settings held by a later reload do not reach this callback.
    source.openStores = [store, settings = heldSettings()] { return ledgerPurchaseStores(store, settings); };
    source.showSales = [self](Invoice document, bool settlement) {
        return ledgerSalesPage(self, std::move(document), settlement);
    };
    source.showPurchase = [host, self, canRead](LedgerPurchasePage page) {
        return ledgerPurchasePage(host, self, std::move(page), canRead);
    };
    SettlementsLedgerState::Inputs inputs;
    inputs.source = std::make_shared<SettlementsSource>(std::move(source));
    inputs.store = &m_store;
    inputs.scheduleMode = scheduleMode;
    inputs.counterpartyFilter = std::move(counterpartyFilter);
    QCoro::Task<void> showing = m_host->showSettlementsLedger(std::move(inputs));
    // The ledger can stay open for long, and the register may be destroyed meanwhile. No member
    // may be used after this wait until `self` has been tested.
    co_await std::move(showing);
    if (!self || !canRead())
        co_return;
    try {
        QCoro::Task<void> reloading = self->reload();
        co_await std::move(reloading);
    } catch (const std::exception&) {
        // The register shows the failure itself.
    }
}

} // namespace tinctoria
