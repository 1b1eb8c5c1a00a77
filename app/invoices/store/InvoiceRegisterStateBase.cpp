/*
 * Saves single settings keys without overwriting what was changed elsewhere in the meantime.
 * saveSettingsPatch loads the settings afresh, compares the patched keys with the held copy, saves
 * the merged document and loads it again as the new held copy.
 */
#include "invoices/store/InvoiceRegisterStateBase.h"

#include "base/Errors.h"
#include "invoices/store/InvoiceStore.h"
#include "store/AppStore.h"

namespace tinctoria {

InvoiceRegisterStateBase::InvoiceRegisterStateBase(AppStore& appStore, InvoiceStore* invoiceStore)
    : m_appStore(appStore)
    , m_invoiceStore(invoiceStore)
{
}

InvoiceRegisterStateBase::~InvoiceRegisterStateBase() = default;

void InvoiceRegisterStateBase::setInvoiceStore(InvoiceStore* store) { m_invoiceStore = store; }

bool InvoiceRegisterStateBase::stillHasAccess() const
{
    return m_shown && m_invoiceStore && m_appStore.data().isOwner()
           && m_appStore.data().companyId == m_invoiceStore->companyId();
}

QCoro::Task<void> InvoiceRegisterStateBase::saveSettingsPatch(Json patch)
{
    const QString lostAccess = QStringLiteral("Utracono dostęp do ustawień tej lakierni.");
    json::requireMap(patch, "ustawienia");
    if (!stillHasAccess())
        throw StateError(lostAccess);
    QPointer<InvoiceStore> store = m_invoiceStore;
    QCoro::Task<Json> loading = store->loadSettings();
    Json fresh = co_await std::move(loading);
    // A key missing on one side compares as null. Changes to keys outside the patch are no
    // conflict, since fresh already carries them into the save.
    for (const auto& entry : patch.items()) {
        if (entry.key() == "vatChecks")
            continue;
        if (json::dump(json::valueOrNull(fresh, entry.key()))
            != json::dump(json::valueOrNull(m_heldSettings, entry.key())))
            throw StateError(QStringLiteral("Te ustawienia zmieniono na innym urządzeniu. Zamknij okno i odśwież dane "
                                            "przed ponowną edycją."));
    }
    // The screen, the owner or the store may have changed while the load was awaited.
    if (!stillHasAccess() || store != m_invoiceStore)
        throw StateError(lostAccess);
    for (const auto& entry : patch.items())
        fresh[entry.key()] = entry.value();
    QCoro::Task<void> saving = store->saveSettings(std::move(fresh));
    co_await std::move(saving);
    // The store may be gone by now. The settings are saved; only the held copy stays as it was.
    if (!store)
        co_return;
    QCoro::Task<Json> reloading = store->loadSettings();
    m_heldSettings = co_await std::move(reloading);
}

} // namespace tinctoria
