#pragma once
// One run of the accountant's period package: the preview where the owner picks the period and the parts, then
// the sales documents' PDFs with their summary, receipts and filed XML, the manifest and read-me, and, when asked
// for, the received invoices saved on this device, written as one stored ZIP into the documents folder.

#include "base/Json.h"
#include "invoices/model/Invoice.h"
#include "register/DateRange.h"
#include "register/accountant/AccountantPackageRules.h"
#include "register/accountant/AccountantPortalState.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tinctoria {

class BackendClient;

// The received invoices saved on this device, opened for one run.
struct PackagePurchases {
    // The metadata rows of the received-invoice store.
    QList<PurchaseInvoiceMeta> rows;
    // The received-invoice package (ZIP bytes) of the rows given, with the own payments register of those rows,
    // asking the keep-going check between its steps.
    std::function<QCoro::Task<QByteArray>(std::function<bool()> keepGoing, QList<PurchaseInvoiceMeta> rows)>
        buildPackage;
};

// Where a run takes what it does not build itself.
struct AccountantPackageServices {
    InvoicePdfBuilder invoicePdf;
    // The CSV text of the sales register for the documents, in their order.
    std::function<QString(const QList<Invoice>&)> salesRegisterCsv;
    // Opens the purchase stores of the company; throws when they cannot be opened. Missing: they never open.
    std::function<QCoro::Task<PackagePurchases>()> openPurchases;
    // Whether the backend client holds a signed-in session.
    std::function<bool()> hasSession;
    // A GET of a "ksef-production" path with the session's bearer alone, answered whatever its status; throws on a
    // network failure.
    std::function<QCoro::Task<KsefFileAnswer>(QString path)> ksefGet;
    // Writes the bytes into the documents folder under the name and gives the path written.
    std::function<QString(const QString& name, const QByteArray& bytes)> saveFile;
};

// What the run's work on: set up from the register, changed by the preview dialog, then packed exactly as shown.
struct AccountantPackageWork {
    QString companyId;
    DateRange period;
    bool includeSales = true;
    bool includePurchases = false;
    std::optional<PackagePurchases> purchases;
    std::optional<QString> purchasesNote;
};

// What the run asks of the register's screen.
class AccountantPackageHost {
public:
    virtual ~AccountantPackageHost() = default;
    // The preview over the register, changing the work as the owner chooses: true for "Przygotuj i zapisz ZIP".
    virtual QCoro::Task<bool> showPackagePreview(AccountantPackageWork& work, QList<Invoice> documents) = 0;
    virtual void showSnack(const QString& text) = 0;
};

// What the run reads of the register and the central store, asked afresh at every check.
struct AccountantPackageContext {
    std::function<bool()> registerShown;
    std::function<QString()> memberRole;
    std::function<std::optional<QString>()> currentCompanyId;
    // The company of the register's invoice store, whose documents the receipts and filed XML are asked for.
    QString invoiceStoreCompanyId;
    // Every loaded document of the register.
    QList<Invoice> documents;
    // The register's period filter, when one is set.
    std::optional<DateRange> periodFilter;
    AccountantPackageServices services;
    AccountantPackageHost* host = nullptr;
};

// The session test and the receipt and XML downloads of the services, through the application's backend client,
// which outlives every run.
void useKsefProduction(AccountantPackageServices& services, BackendClient& backend);

// True while the register is shown, the member is the owner and the central store's company is still the one the
// run started for.
std::function<bool()> packageAccessCheck(const AccountantPackageContext& context, QString companyId);

// The whole run; every stop is a StateError with its text ("Utracono dostęp do lakierni." when the access check
// fails), and nothing is written then. A preview closed without "Przygotuj i zapisz ZIP" ends it silently.
QCoro::Task<void> buildAccountantPackage(AccountantPackageContext context);

} // namespace tinctoria
