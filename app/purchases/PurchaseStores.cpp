/*
 * Hands out the invoice archive and payment register of a folder so that users in one process
 * share the same objects. A process-wide map remembers the pairs weakly, so the callers own them
 * and a pair dies with its last user. openPurchaseStores checks access and the tax number, obtains
 * the pair, loads both stores and checks access again before giving them out.
 */
#include "purchases/PurchaseStores.h"

#include "base/Validation.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "store/AppStore.h"
#include "sync/ApplicationSupportFolder.h"
#include "sync/BackupFolders.h"

#include <QPointer>

#include <map>

namespace tinctoria {

namespace {

// Weak on purpose: a strong pointer here would keep stores alive after their last user has gone.
struct HeldPair {
    std::weak_ptr<PurchaseInvoiceStore> invoices;
    std::weak_ptr<PurchasePaymentStore> payments;
};

// The pairs the process holds, by folder, company and tax number; touched only from the UI thread.
std::map<QString, HeldPair>& heldPairs()
{
    static std::map<QString, HeldPair> pairs;
    return pairs;
}

} // namespace

QString purchaseFolder(const QString& applicationSupport, const QString& companyId, const QString& nip)
{
    return applicationSupport + QStringLiteral("/ksef-purchases/PROD/") + sanitizeFileName(companyId) + QLatin1Char('/')
           + nip;
}

PurchaseStores purchaseStoresFor(const QString& folder, const QString& companyId, const QString& nip)
{
    // The zero characters keep the parts apart; without them "ab" with "c" and "a" with "bc" would
    // give the same key.
    const QString key = folder + QChar(0) + companyId + QChar(0) + nip;
    std::map<QString, HeldPair>& pairs = heldPairs();
    // Forget the pairs nobody holds any more.
    for (auto it = pairs.begin(); it != pairs.end();) {
        // An entry goes only when both stores are gone; while one lives, it must stay findable.
        if (it->second.invoices.expired() && it->second.payments.expired())
            it = pairs.erase(it);
        else
            ++it;
    }
    HeldPair& held = pairs[key];
    // Locking gives each store separately, so a surviving one is reused and just the missing one
    // is made.
    PurchaseStores stores{held.invoices.lock(), held.payments.lock()};
    if (!stores.invoices) {
        stores.invoices = std::make_shared<PurchaseInvoiceStore>(folder, companyId, nip);
        held.invoices = stores.invoices;
    }
    if (!stores.payments) {
        stores.payments = std::make_shared<PurchasePaymentStore>(folder, companyId, nip);
        held.payments = stores.payments;
    }
    return stores;
}

QString purchaseTaxNumber(const Json& invoiceSettings, const AppStore& store)
{
    QString nip;
    // Settings that are not an object count as having no number, which leads to the company's own.
    if (invoiceSettings.is_object())
        nip = json::textForm(json::valueOrNull(invoiceSettings, "sellerNip")).trimmed();
    if (nip.isEmpty())
        nip = store.data().companyTaxId;
    // The ASCII limit matters because isDigit also accepts digits of other scripts. "PL
    // 123-456-78-90" becomes "1234567890".
    nip.removeIf([](QChar c) { return !c.isDigit() || c.unicode() > 0x7F; });
    return nip;
}

QCoro::Task<PurchaseStores> openPurchaseStores(AppStore& store, Json invoiceSettings)
{
    const std::optional<QString> companyId = store.data().companyId;
    if (!companyId || !store.data().isOwner())
        throw StateError(QStringLiteral("Brak dostępu."));
    const QString nip = purchaseTaxNumber(invoiceSettings, store);
    if (!isValidNip(nip))
        throw StateError(QStringLiteral("Uzupełnij NIP lakierni w ustawieniach faktur."));
    const PurchaseStores stores =
        purchaseStoresFor(purchaseFolder(applicationSupportFolder(), *companyId, nip), *companyId, nip);
    // The loads suspend this coroutine, and the referenced store may be destroyed meanwhile; the
    // pointer then turns null.
    QPointer<AppStore> alive(&store);
    QCoro::Task<void> loadingInvoices = stores.invoices->load();
    co_await std::move(loadingInvoices);
    QCoro::Task<void> loadingPayments = stores.payments->load();
    co_await std::move(loadingPayments);
    // The pointer is tested first, as the other conditions read the store. The company must equal
    // the one the pair was made for.
    if (!alive || !store.data().isOwner() || store.data().companyId != companyId)
        throw StateError(QStringLiteral("Lakiernia została zmieniona."));
    co_return stores;
}

} // namespace tinctoria
