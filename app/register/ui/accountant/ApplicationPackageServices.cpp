/*
 * Fills the set of functions that one package run calls for its parts. The PDF, CSV and saving
 * steps point straight at existing functions, while the purchases are opened only when the run
 * asks for them. openPackagePurchases() then returns the rows together with a function that builds
 * their package.
 */
#include "register/ui/accountant/ApplicationPackageServices.h"

#include "documents/SalesRegisterCsv.h"
#include "documents/pdf/InvoicePdf.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchaseStores.h"
#include "purchases/package/PurchaseInvoicesPackage.h"
#include "store/AppStore.h"
#include "sync/ManualBackup.h"

namespace tinctoria {

QCoro::Task<PackagePurchases> openPackagePurchases(AppStore& store, Json invoiceSettings)
{
    QCoro::Task<PurchaseStores> opening = openPurchaseStores(store, std::move(invoiceSettings));
    const PurchaseStores stores = co_await std::move(opening);
    PackagePurchases purchases;
    const KeyedList<PurchaseInvoiceMeta>& rows = stores.invoices->rows();
    // The rows are copied out, so the list stays as it was at opening even if the store changes
    // later.
    purchases.rows.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        purchases.rows.append(rows.valueAt(i));
    // The pair stays held by the package builder, so the same stores serve the whole run.
    purchases.buildPackage = [stores](std::function<bool()> keepGoing, QList<PurchaseInvoiceMeta> chosen) {
        // The payments are exported in a statement of their own because chosen is moved in the
        // next one, and the order in which arguments are evaluated is not fixed.
        QByteArray ownPayments = stores.payments->exportCsv(chosen);
        return buildPurchaseInvoicesPackage(std::move(keepGoing), stores.invoices, std::move(ownPayments),
                                            std::move(chosen));
    };
    co_return purchases;
}

AccountantPackageServices applicationPackageServices(AppStore& store, Json invoiceSettings)
{
    AccountantPackageServices services;
    services.invoicePdf = &buildInvoicePdf;
    services.salesRegisterCsv = &buildSalesRegisterCsv;
    AppStore* central = &store;
    services.openPurchases = [central, settings = std::move(invoiceSettings)] {
        // The settings are copied on each call, not moved out, so the function can be called more
        // than once.
        return openPackagePurchases(*central, settings);
    };
    useKsefProduction(services, store.backend());
    services.saveFile = &saveDocumentsFile;
    return services;
}

} // namespace tinctoria
