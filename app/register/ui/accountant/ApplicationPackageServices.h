#pragma once
// Where a run of the accountant's package takes its parts in the application: the system's own builders of the
// sales PDFs, the sales summary and the received-invoice package, the purchase stores of the current company, the
// documents folder and the central store's backend client. The screens build these; the run itself only sees the
// services, so its own tests can stand in for each part.

#include "base/Json.h"
#include "register/accountant/AccountantPackage.h"

#include <QCoroTask>

namespace tinctoria {

class AppStore;

// The received invoices of the central store's current company, opened and loaded with `openPurchaseStores` (its
// refusals pass on), with the package of their saved XML and own payments. A document without saved XML stops the
// package: nothing is downloaded for it here.
QCoro::Task<PackagePurchases> openPackagePurchases(AppStore& store, Json invoiceSettings);

// The services of one run with the register's current invoice settings. The store outlives every run.
AccountantPackageServices applicationPackageServices(AppStore& store, Json invoiceSettings);

} // namespace tinctoria
