#pragma once

#include "base/Json.h"
#include "records/Applicator.h"
#include "records/BusinessPartner.h"
#include "records/CoatingRecord.h"
#include "records/Customer.h"
#include "records/MenuPreferences.h"
#include "records/Order.h"
#include "records/OrderAssignee.h"
#include "records/OrderAssignment.h"
#include "records/OrderFormPreferences.h"
#include "records/OrderReleaseRequirements.h"
#include "records/OrderTemplate.h"
#include "records/OrderWorkspace.h"
#include "records/PaintSupplier.h"
#include "records/Powder.h"
#include "records/PowderPurchaseOrder.h"
#include "records/StatisticsLayout.h"
#include "records/SupplierAd.h"
#include "records/WorkshopSupplier.h"
#include "sync/PendingOperation.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

// The signed-in member's workshop as the central store holds it: the workshop's lists, the company's identity and
// settings, the member's role and rights, the device's own choices and the changes waiting to be sent.
//
// A plain value: Qt's lists share their data until one side changes them, so a copy for a save or for building a
// refresh's new state is cheap. Which fields the data file keeps, and under which keys, is decided in one place,
// LocalDataFile.cpp; the others are read again by every refresh.
struct WorkshopData {
    QList<PendingOperation> pendingOperations;
    QList<Customer> customers;
    QList<Order> orders;
    QList<Powder> powders;
    QList<PaintSupplier> paintSuppliers;
    QList<WorkshopSupplier> workshopSuppliers;
    QList<PowderPurchaseOrder> powderPurchaseOrders;
    QList<Applicator> applicators;
    QList<SupplierAd> supplierAds;
    QList<BusinessPartner> businessPartners;
    QList<CoatingRecord> coatingRecords;
    std::optional<QString> companyId;
    std::optional<QString> companyName;
    QString companyTaxId;
    QString companyAddress;
    QString companyPhone;
    QString companyEmail;
    double vatRate = 23.0;
    double powderKgPerM2 = 0.25;
    double powderKgPerWheel = 0.0;
    OrderFormPreferences orderFormPreferences;
    MenuPreferences menuPreferences;
    QMap<QString, StatisticsLayout> statisticsByCompany;
    QList<OrderTemplate> orderTemplates;
    QList<OrderAssignment> orderAssignments;
    QList<OrderAssignee> orderAssignees;
    QMap<QString, OrderWorkspace> orderWorkspace;
    OrderReleaseRequirements orderReleasePolicy;
    QString memberUserId;
    double companyFuelCostPerM2 = 0.0;
    double companyLaborCostPerM2 = 0.0;
    QString currency = QStringLiteral("PLN");
    QString areaUnit = QStringLiteral("m²");
    QString weightUnit = QStringLiteral("kg");
    QString logoPath;
    QString logoUrl;
    QList<Json> accountantCompanies;
    QString memberRole = QStringLiteral("worker");
    QString memberDisplayName;
    bool canViewStatistics = false;
    bool canViewPrices = false;
    bool canManageCustomers = true;
    bool canManageInventory = false;
    bool canEditOrders = true;
    bool canManageInternalProduction = false;
    bool canManageEmployees = false;
    bool notificationsEnabled = true;
    // Oldest first, at most maxSentNotificationKeys, no key twice.
    QStringList sentNotificationKeys;
    QString savedLoginEmail;
    bool rememberLogin = true;
    bool pendingTermsAcceptance = false;
    bool pendingPrivacyAcceptance = false;
    bool pendingProductUpdates = false;
    QString legalAcceptedTermsVersion;
    QString legalAcceptedPrivacyVersion;
    bool productUpdatesConsent = false;
    QString readySmsTemplate = defaultReadySmsTemplate();

    static constexpr int maxSentNotificationKeys = 500;
    static QString defaultReadySmsTemplate();

    bool isOwner() const { return memberRole == QLatin1StringView("owner"); }
};

} // namespace tinctoria
