/*
 * Checks that the member owns the selected company and that its tax number is valid, then
 * assembles the stores, query client and access check the purchases screen works with.
 * prepareAgain() runs prepare() as a detached task and turns its outcome into a phase with either
 * an error text or a prepared value, emitting changed() at the start and at the end. A counter
 * ties each run to its result, so a late run cannot replace a newer one. prepared() dereferences
 * an optional, so it may be called only once a run has succeeded.
 */
#include "purchases/PurchasesTabState.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "base/StartDetached.h"
#include "base/Validation.h"
#include "einvoicing/PurchaseQueryClient.h"
#include "invoices/store/InvoiceErrors.h"
#include "purchases/PurchaseStores.h"
#include "store/AppStore.h"
#include "sync/ApplicationSupportFolder.h"

#include <QPointer>

namespace tinctoria {

PurchasesTabState::PurchasesTabState(AppStore& store, Json invoiceSettings, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_invoiceSettings(std::move(invoiceSettings))
{
}

bool PurchasesTabState::hasOwnerAccess() const
{
    // Compared with the store's current data on each call, so the answer turns false once another
    // company is selected or ownership is lost. It is also false until a first preparation has
    // passed its checks.
    return m_preparedCompanyId && m_store.data().isOwner() && m_store.data().companyId == m_preparedCompanyId;
}

QCoro::Task<PurchasesState::Inputs> PurchasesTabState::prepare()
{
    const std::optional<QString> companyId = m_store.data().companyId;
    if (!companyId || !m_store.data().isOwner())
        throw StateError(QStringLiteral("Wybierz lakiernię jako właściciel."));
    const QString nip = purchaseTaxNumber(m_invoiceSettings, m_store);
    if (!isValidNip(nip))
        throw StateError(QStringLiteral("Uzupełnij poprawny NIP lakierni w ustawieniach faktur."));
    const PurchaseStores stores =
        purchaseStoresFor(purchaseFolder(applicationSupportFolder(), *companyId, nip), *companyId, nip);
    BackendClient& backend = m_store.backend();
    QPointer<BackendClient> client(&backend);
    PurchasesState::Inputs inputs;
    inputs.invoices = stores.invoices;
    inputs.payments = stores.payments;
    inputs.client = std::make_shared<PurchaseQueryClient>(backend, purchasesFunctionPath(*companyId),
                                                          [client]() -> std::optional<QString> {
                                                              // Runs at each request for a token, not once at
                                                              // preparation: a destroyed client or an ended
                                                              // session gives no token.
                                                              if (!client || !client->auth().hasSession())
                                                                  return std::nullopt;
                                                              return client->auth().accessToken();
                                                          });
    // Set only after the checks above have passed, so a refused preparation leaves the previous
    // company in place.
    m_preparedCompanyId = companyId;
    QPointer<PurchasesTabState> self(this);
    inputs.hasAccess = [self] { return self && self->hasOwnerAccess(); };
    inputs.store = &m_store;
    co_return inputs;
}

void PurchasesTabState::prepareAgain()
{
    // Two quick calls take generations 1 and 2; when run 1 ends it finds 2 here and leaves the
    // phase and the result alone.
    const int generation = ++m_generation;
    m_phase = Phase::preparing;
    m_errorText.clear();
    emit changed();
    QPointer<PurchasesTabState> self(this);
    auto run = [](QPointer<PurchasesTabState> self, int generation) -> QCoro::Task<void> {
        std::exception_ptr failure;
        std::optional<PurchasesState::Inputs> inputs;
        try {
            QCoro::Task<PurchasesState::Inputs> preparing = self->prepare();
            inputs = co_await std::move(preparing);
        } catch (...) {
            // Kept for later so that a failure passes the same lifetime and generation check as a
            // success.
            failure = std::current_exception();
        }
        if (!self || self->m_generation != generation)
            co_return;
        if (failure) {
            self->m_phase = Phase::failed;
            self->m_errorText = invoiceErrorMessage(failure);
        } else {
            self->m_prepared = std::move(inputs);
            self->m_phase = Phase::ready;
        }
        emit self->changed();
    };
    startDetached(run(self, generation), this);
}

} // namespace tinctoria
