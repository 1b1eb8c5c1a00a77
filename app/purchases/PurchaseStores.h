#pragma once
// The two local stores of received invoices of one company and tax number, and where they live.

#include "base/Json.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tinctoria {

class AppStore;
class PurchaseInvoiceStore;
class PurchasePaymentStore;

// The archive and the own payment register of one folder. Every user of a folder in the process (the purchases
// tab, the settlements ledger, the accountant package) gets this same pair: two pairs would each rewrite the whole
// files from their own memory and lose the other's changes.
struct PurchaseStores {
    std::shared_ptr<PurchaseInvoiceStore> invoices;
    std::shared_ptr<PurchasePaymentStore> payments;
};

// "<application-support folder>/ksef-purchases/PROD/<company id with every character outside [a-zA-Z0-9_-] as
// "_">/<tax number>".
QString purchaseFolder(const QString& applicationSupport, const QString& companyId, const QString& nip);

// The pair of the folder, made (not loaded) when no user of the process holds one. The stores keep the company id
// as given; a pair asked for with another company id or tax number on the same folder is a pair of its own.
PurchaseStores purchaseStoresFor(const QString& folder, const QString& companyId, const QString& nip);

// The workshop's tax number for received invoices: the invoice settings' "sellerNip", else the company's "tax_id",
// with everything but the digits removed ("" when neither is set).
QString purchaseTaxNumber(const Json& invoiceSettings, const AppStore& store);

// The pair of the current company, loaded, for the screens that read received invoices without the purchases tab.
// Refuses without a company or owner ("Brak dostępu."), without a valid tax number ("Uzupełnij NIP lakierni w
// ustawieniach faktur.") and when the company or role changed while loading ("Lakiernia została zmieniona.").
// Load failures pass on.
QCoro::Task<PurchaseStores> openPurchaseStores(AppStore& store, Json invoiceSettings);

} // namespace tinctoria
