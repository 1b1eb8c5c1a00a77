#pragma once

#include "records/MenuPreferences.h"
#include "records/OrderFormPreferences.h"
#include "records/OrderReleaseRequirements.h"
#include "records/Applicator.h"
#include "records/BusinessPartner.h"
#include "records/CoatingRecord.h"
#include "records/Customer.h"
#include "base/Json.h"
#include "records/Order.h"
#include "records/OrderAssignee.h"
#include "records/OrderAssignment.h"
#include "records/OrderTemplate.h"
#include "records/OrderWorkspace.h"
#include "records/PaintSupplier.h"
#include "records/Powder.h"
#include "records/PowderPurchaseOrder.h"
#include "records/StatisticsLayout.h"
#include "records/SupplierAd.h"
#include "records/WorkshopSupplier.h"
#include "base/Instant.h"
#include "sync/PendingOperation.h"
#include "sync/TaskChain.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace tinctoria {

enum class AuthEvent;
class BackendClient;
class InstallationStore;
class ProductionStore;
class RealtimeChannel;

// The one in-memory model of the signed-in member's workshop. Screens watch changed() and call its operations;
// only the store's own code (this class and its AppStore*.cpp files) ever writes the fields below, so the
// accessors hand out const references.
//
// Fields are declared in the order the data model gives them; the ones saved in the local data file are written
// under a key of the same name.
class AppStore : public QObject {
    Q_OBJECT
public:
    // The store owns the backend client from here on (it becomes the client's parent). Nothing is read or started.
    AppStore(QString dataFilePath, BackendClient* backend, QObject* parent = nullptr);
    ~AppStore() override;

    // ---- lifecycle -------------------------------------------------------------------------------------------
    // Emits changed() unless the store was disposed.
    void notify();
    // Stops everything for good: sub-stores, auth subscription, timer, realtime channel; no notification, save or
    // refresh afterwards.
    void dispose();
    bool isDisposed() const noexcept { return m_disposed; }

    // ---- session and permissions -----------------------------------------------------------------------------
    bool hasSession() const;
    // The session's user id; without a session the user id of the last membership read (maybe empty).
    QString currentUserId() const;
    // The session's user id; none without a session.
    std::optional<QString> sessionUserId() const;
    bool isOwner() const;
    bool canAccessInternalProduction() const;
    bool canEditInternalProduction() const;

    // ---- lookups ---------------------------------------------------------------------------------------------
    std::optional<Customer> customerById(const QString& id) const;
    // A walk-in order gives a transient customer with an empty id; otherwise the order's customer, if known.
    std::optional<Customer> customerForOrder(const Order& order) const;
    // The stored workspace or a fresh pending one (which is not stored).
    OrderWorkspace workspaceForOrder(const QString& orderId) const;
    std::optional<OrderAssignment> assignmentForOrder(const QString& orderId) const;
    std::optional<Order> orderById(const QString& id) const;
    std::optional<Powder> powderById(const QString& id) const;

    // The two workspace sub-stores, created on first use.
    ProductionStore& productionWorkspace();
    InstallationStore& installationsWorkspace();

    // ---- timer and authentication events ---------------------------------------------------------------------
    // (Re)starts the periodic refresh timer.
    void startAutoRefresh();
    void listenToAuthChanges();
    // One timer tick: starts a refresh without waiting for it, only with a session and while neither a refresh
    // nor a user action runs; true when it started one. Public so the rule can be driven without the timer.
    bool onRefreshTick();
    // Tests shorten the period; the product keeps 20 seconds.
    void setRefreshIntervalMs(int intervalMs) { m_refreshIntervalMs = intervalMs; }
    int refreshIntervalMs() const noexcept { return m_refreshIntervalMs; }
    bool isAutoRefreshActive() const;

    // Full pull from the backend (AppStoreRefresh.cpp).
    QCoro::Task<void> refreshAll();
    // Reaction to an authentication event; the session handling fills it in.
    void onAuthStateChanged(AuthEvent event);

    // ---- local data file -------------------------------------------------------------------------------------
    const QString& dataFilePath() const noexcept { return m_dataFile; }
    // Snapshot now, write in request order on the save chain, notify after a successful write. Fails with the
    // write's error (and then does not notify). Does nothing after dispose. The snapshot is taken on the calling
    // thread; its encoding and the file work run on a worker thread.
    QCoro::Task<void> saveLocalData();
    // Fills a freshly constructed store from the data file. Never fails: unreadable keys and records are skipped,
    // and a file that could not be read whole is kept beside the data file before any save overwrites it.
    QCoro::Task<void> loadLocalData();
    // The data file's object as it would be written now (keys in file order).
    Json localDataSnapshot();
    // Where the damaged data file was kept by the last load, if it had to be.
    const std::optional<QString>& preservedDamagedFile() const noexcept { return m_preservedDamagedFile; }
    // The keys and records the last load had to skip, for the log.
    const QStringList& loadProblems() const noexcept { return m_loadProblems; }

    // ---- action runner ---------------------------------------------------------------------------------------
    // Runs a user action with the shared busy flag; none when it completed, else the Polish message (also left in
    // actionError until the next action).
    QCoro::Task<std::optional<QString>> runAction(std::function<QCoro::Task<void>()> action);

    // ---- notifications and statistics layout -----------------------------------------------------------------
    QCoro::Task<void> setNotificationsEnabled(bool enabled);
    // Remembers that a notification was shown; keeps the newest 500 keys. Does not save (the caller's pass does).
    void rememberSentNotificationKey(const QString& key);
    bool wasNotificationSent(const QString& key) const { return m_sentNotificationKeySet.contains(key); }
    // The layout of the current company (or "_local" without a company).
    StatisticsLayout statisticsLayout() const;
    QString statisticsLayoutKey() const;

    // ---- the fields, in data-model order (read-only outside the store) ---------------------------------------
    TaskChain& saveChain() { return m_saveChain; }
    TaskChain& operationChain() { return m_operationChain; }
    TaskChain& orderCreationChain() { return m_orderCreationChain; }
    TaskChain& workspaceChangeChain() { return m_workspaceChangeChain; }
    TaskChain& orderStatusChain() { return m_orderStatusChain; }
    qint64 changeCounter() const noexcept { return m_changeCounter; }
    bool refreshAgain() const noexcept { return m_refreshAgain; }
    BackendClient& backend() const noexcept { return *m_backend; }

    bool refreshing() const noexcept { return m_refreshing; }
    const std::optional<Instant>& lastSync() const noexcept { return m_lastSync; }
    const std::optional<QString>& syncStatus() const noexcept { return m_syncStatus; }
    const QList<PendingOperation>& pendingOperations() const noexcept { return m_pendingOperations; }
    const QList<Customer>& customers() const noexcept { return m_customers; }
    const QList<Order>& orders() const noexcept { return m_orders; }
    const QList<Powder>& powders() const noexcept { return m_powders; }
    const QList<PaintSupplier>& paintSuppliers() const noexcept { return m_paintSuppliers; }
    const QList<WorkshopSupplier>& workshopSuppliers() const noexcept { return m_workshopSuppliers; }
    const QList<PowderPurchaseOrder>& powderPurchaseOrders() const noexcept { return m_powderPurchaseOrders; }
    const QList<Applicator>& applicators() const noexcept { return m_applicators; }
    const QList<SupplierAd>& supplierAds() const noexcept { return m_supplierAds; }
    const QList<BusinessPartner>& businessPartners() const noexcept { return m_businessPartners; }
    const QList<CoatingRecord>& coatingRecords() const noexcept { return m_coatingRecords; }
    const QHash<QString, std::optional<QString>>& orderPhotoLinks() const noexcept { return m_orderPhotoLinks; }
    const QHash<QString, QByteArray>& orderPhotoBytes() const noexcept { return m_orderPhotoBytes; }
    const std::optional<QString>& companyId() const noexcept { return m_companyId; }
    const std::optional<QString>& companyName() const noexcept { return m_companyName; }
    const QString& companyTaxId() const noexcept { return m_companyTaxId; }
    const QString& companyAddress() const noexcept { return m_companyAddress; }
    const QString& companyPhone() const noexcept { return m_companyPhone; }
    const QString& companyEmail() const noexcept { return m_companyEmail; }
    double vatRate() const noexcept { return m_vatRate; }
    double powderKgPerM2() const noexcept { return m_powderKgPerM2; }
    double powderKgPerWheel() const noexcept { return m_powderKgPerWheel; }
    const OrderFormPreferences& orderFormPreferences() const noexcept { return m_orderFormPreferences; }
    const MenuPreferences& menuPreferences() const noexcept { return m_menuPreferences; }
    const QMap<QString, StatisticsLayout>& statisticsByCompany() const noexcept { return m_statisticsByCompany; }
    const QList<OrderTemplate>& orderTemplates() const noexcept { return m_orderTemplates; }
    const QList<OrderAssignment>& orderAssignments() const noexcept { return m_orderAssignments; }
    const QList<OrderAssignee>& orderAssignees() const noexcept { return m_orderAssignees; }
    const QMap<QString, OrderWorkspace>& orderWorkspace() const noexcept { return m_orderWorkspace; }
    const OrderReleaseRequirements& orderReleasePolicy() const noexcept { return m_orderReleasePolicy; }
    const QString& memberUserId() const noexcept { return m_memberUserId; }
    double companyFuelCostPerM2() const noexcept { return m_companyFuelCostPerM2; }
    double companyLaborCostPerM2() const noexcept { return m_companyLaborCostPerM2; }
    const QString& currency() const noexcept { return m_currency; }
    const QString& areaUnit() const noexcept { return m_areaUnit; }
    const QString& weightUnit() const noexcept { return m_weightUnit; }
    const QString& logoPath() const noexcept { return m_logoPath; }
    const QString& logoUrl() const noexcept { return m_logoUrl; }
    const QList<Json>& accountantCompanies() const noexcept { return m_accountantCompanies; }
    const QString& memberRole() const noexcept { return m_memberRole; }
    const QString& memberDisplayName() const noexcept { return m_memberDisplayName; }
    bool canViewStatistics() const noexcept { return m_canViewStatistics; }
    bool canViewPrices() const noexcept { return m_canViewPrices; }
    bool canManageCustomers() const noexcept { return m_canManageCustomers; }
    bool canManageInventory() const noexcept { return m_canManageInventory; }
    bool canEditOrders() const noexcept { return m_canEditOrders; }
    bool canManageInternalProduction() const noexcept { return m_canManageInternalProduction; }
    bool canManageEmployees() const noexcept { return m_canManageEmployees; }
    bool notificationsEnabled() const noexcept { return m_notificationsEnabled; }
    // Oldest first.
    const QStringList& sentNotificationKeys() const noexcept { return m_sentNotificationKeys; }
    const QString& savedLoginEmail() const noexcept { return m_savedLoginEmail; }
    bool rememberLogin() const noexcept { return m_rememberLogin; }
    bool pendingTermsAcceptance() const noexcept { return m_pendingTermsAcceptance; }
    bool pendingPrivacyAcceptance() const noexcept { return m_pendingPrivacyAcceptance; }
    bool pendingProductUpdates() const noexcept { return m_pendingProductUpdates; }
    const QString& legalAcceptedTermsVersion() const noexcept { return m_legalAcceptedTermsVersion; }
    const QString& legalAcceptedPrivacyVersion() const noexcept { return m_legalAcceptedPrivacyVersion; }
    bool productUpdatesConsent() const noexcept { return m_productUpdatesConsent; }
    const QString& readySmsTemplate() const noexcept { return m_readySmsTemplate; }
    bool actionBusy() const noexcept { return m_actionBusy; }
    const std::optional<QString>& actionError() const noexcept { return m_actionError; }
    const std::optional<QString>& actionNotice() const noexcept { return m_actionNotice; }

    static const QString defaultReadySmsTemplate;
    static constexpr int refreshPeriodMs = 20000;
    static constexpr int maxSentNotificationKeys = 500;

    // --- pending queue and replay: implemented in AppStoreQueue.cpp and AppStoreReplay.cpp ---
    // The offline-first write entry: true when the change reached the backend and left the queue, false when it
    // waits in the queue. Fails when the data file cannot be written (nothing is queued then, or the entry stays for
    // a later replay when the send had gone through) and when the server refused the immediate send (the entry has
    // left the queue).
    QCoro::Task<bool> queueOperation(QString type, Json payload, std::function<QCoro::Task<void>()> send);
    // Runs the action after every action scheduled before it on operationChain; its own result or error.
    QCoro::Task<void> runExclusive(std::function<QCoro::Task<void>()> action);
    // The drain, in its turn on operationChain. Called by the full refresh when entries wait.
    QCoro::Task<void> flushPendingOperations();
    // Replays from the front until the queue is empty or a replay fails; the failed entry stays at the front.
    QCoro::Task<void> drainPendingOperations();
    // Sends one entry as its type says and applies the answer to the store where the type wants it.
    QCoro::Task<void> replayOperation(PendingOperation operation);

    // The requests of the types whose send action is the replay's own writer.
    QCoro::Task<void> saveCompanyRecord(QString table, Json row);
    QCoro::Task<void> replayCreateOrderIntake(Json payload);
    QCoro::Task<void> replayOrderWorkspace(Json payload);
    QCoro::Task<void> replayOrderAssignment(Json payload);
    QCoro::Task<void> saveMenuPreferencesRemote(Json payload);
    QCoro::Task<void> saveOrderFormPreferencesRemote(Json payload);
    // Adds the measurement to the held order unless the order already holds one with that id. Neither saves nor
    // notifies: the callers do both afterwards.
    void addCoatingMeasurementLocally(const QString& orderId, const CoatingMeasurement& measurement);

    // The sync status while changes wait on this device.
    static const QString queuedChangesNotice;
    // The time limit of the atomic order creation; tests shorten it.
    void setOrderIntakeTimeLimitMs(int limitMs) { m_orderIntakeTimeLimitMs = limitMs; }

private:
    QCoro::Task<bool> runQueuedWrite(PendingOperation entry, std::function<QCoro::Task<void>()> send);
    // saveLocalData that never throws: its failure is put into `failure` (left empty after a good write), for
    // callers that undo their change before passing the failure on, which a handler cannot do when it must await.
    QCoro::Task<void> saveLocalDataCatching(std::exception_ptr& failure);
    QCoro::Task<void> replayRestoredOrder(Json payload);
    QCoro::Task<void> replayDelete(Json payload);
    QCoro::Task<void> replayPhotoUpload(Json payload);
    QCoro::Task<void> replayCoatingMeasurement(Json payload);
    QCoro::Task<void> saveCompanyPreferences(Json payload, bool menu);
    void removePendingOperation(const QString& id);
    // The next free "ZL/<year>/<NNNN>" among the held orders and the company's orders on the server (the held ones
    // alone when the server cannot be reached). nextOrderNumber answers with it.
    QCoro::Task<QString> nextFreeOrderNumber();
    int m_orderIntakeTimeLimitMs = 20000;

public:
    // --- end of pending queue and replay ---

    // --- full refresh and realtime: implemented in AppStoreRefresh.cpp and AppStoreRealtime.cpp ---
    // refreshAll (declared above) never fails toward its caller: a failure becomes syncStatus and the lists keep
    // what they held.
    //
    // RPC "read_company_records" for the store's company: customers sorted by name, powders by ral_color (both by
    // the text form, code-unit order), orders in the server's order. Every row must be a map.
    QCoro::Task<QList<Json>> readCompanyRecords(QString resource);
    // Templates and assignments of the company, replaced only while the company is still the one they were read for.
    QCoro::Task<void> refreshTemplatesAndAssignments();
    // Order workspaces and the release rules, replaced only while company and user are still the ones read for.
    QCoro::Task<void> refreshOrderWorkspace();
    // Opens the company's change channel unless one is open or there is no company.
    void startRealtime();
    // Every change of a watched table: a full refresh. One that arrives while a refresh is already reading asks for
    // one more refresh after it, so a change the running reads may have missed is not left for the timer.
    QCoro::Task<void> onRealtimeChange(const struct RealtimeChange& change);
    // Leaves the change channel; the next successful refresh with a company opens a new one. For sign-out and for
    // every change of the store's company.
    void leaveRealtimeChannel();
    RealtimeChannel* realtimeChannel() const noexcept { return m_realtimeChannel; }
    // The company the open channel listens to.
    const std::optional<QString>& realtimeCompanyId() const noexcept { return m_realtimeCompanyId; }

    // The watched tables, in subscription order.
    static const QStringList realtimeTables;
    // syncStatus after a failed refresh.
    static const QString syncOfflineStatus;
    static const QString syncFailedStatus;
    static QString syncRefusedStatus(const QString& serverMessage);

private:
    // Steps after the one-at-a-time guard: flush, reads, apply, sub-stores, save, realtime. Throws on failure.
    QCoro::Task<void> pullWorkshop();
    void reportRefreshFailure(const std::exception_ptr& failure);

    std::optional<QString> m_realtimeCompanyId;
    // A refresh is past its flush and reading: a change announced now may not be in what it reads.
    bool m_refreshReading = false;
    bool m_realtimeFollowUp = false;

public:
    // --- end of full refresh and realtime ---

    // --- order, customer and status operations: implemented in AppStoreOrders.cpp, AppStoreOrderStatus.cpp, AppStoreCustomers.cpp ---
    // Operations returning an optional text run inside runAction (or refuse before it): none on success, else the
    // Polish message. The others throw: StateError with the text of the failed check, or the backend's refusal.
    // (OrderEdits and PickedPhoto are declared in records/OrderEdits.h and records/PickedPhoto.h.)

    // Customers: a tax number another customer already has, or a customer with orders, is refused.
    QCoro::Task<std::optional<QString>> addCustomer(Customer customer);
    QCoro::Task<std::optional<QString>> updateCustomer(Customer customer);
    QCoro::Task<std::optional<QString>> deleteCustomer(Customer customer);

    // A new order, after every earlier creation has finished (a failed one does not block the next).
    QCoro::Task<void> createOrder(Order order);
    // Checks the order, shows it at the top of the list and queues its creation; a refused creation takes it off
    // the list again. An order whose id is already held changes nothing.
    QCoro::Task<void> submitNewOrder(Order order);
    // Queues the photos picked in the new-order editor behind everything else; sent by the next drain.
    QCoro::Task<void> queueOrderPhotos(Order order, QList<struct PickedPhoto> photos);
    // kg of one layer: pieces × the per-wheel norm for a wheel order, else area × the per-m² norm, in whole grams.
    double estimatePowderKg(qint64 quantity, bool wheelOrder, double areaM2) const;

    // Order edits and money.
    QCoro::Task<std::optional<QString>> saveOrderEdits(Order order, struct OrderEdits edits);
    QCoro::Task<void> reserveOrderPowder(std::optional<QString> powderId, QString orderId, double kg);
    QCoro::Task<void> reserveOrderPrimerPowder(std::optional<QString> powderId, QString orderId, double kg);
    QCoro::Task<std::optional<QString>> saveOrderSettlement(Order order, double revenueGross, double powderCost,
                                                            double laborCost, double otherCost);
    QCoro::Task<std::optional<QString>> saveOrderPayment(Order order, double amountPaid,
                                                         std::optional<QDate> paymentDueAt);
    // Queues "patch_order" for the columns given; changes nothing locally.
    QCoro::Task<void> patchOrder(QString orderId, Json changes);
    QCoro::Task<std::optional<QString>> deleteOrder(Order order);
    // Replaces (or adds) the item in the held order; a new item without id gets one.
    QCoro::Task<void> saveOrderItem(Order order, OrderItem item);
    QCoro::Task<void> addOrderItem(Order order, OrderItem item);
    QCoro::Task<void> deleteOrderItem(Order order, OrderItem item);
    // A new "defect", "rework" or "rejected" row for the order; nothing changes locally.
    QCoro::Task<std::optional<QString>> saveQualityIssue(Order order, QString description, QString issueType,
                                                         double extraCost, double extraPowderKg);

    // Photos.
    QCoro::Task<void> uploadOrderPhoto(QByteArray bytes, QString extension, Order order, QString photoType);
    // The cached link of the order's newest photo, the load in flight, or a new load.
    QCoro::Task<std::optional<QString>> orderPhotoLink(QString orderId);
    // Never fails: any failure gives none.
    QCoro::Task<std::optional<QString>> loadOrderPhotoLink(QString orderId);
    // The queued uploads of the order in the current company, each payload with "local_bytes" and "pending".
    QList<Json> pendingOrderPhotos(const QString& orderId, const QSet<QString>& listedIds) const;

    // Company rules, numbers and the team.
    QCoro::Task<std::optional<QString>> saveOrderReleaseRequirements(OrderReleaseRequirements requirements);
    QCoro::Task<QString> nextOrderNumber();
    QList<Order> myAssignedOrders() const;
    QCoro::Task<QList<OrderAssignee>> loadAssignableMembers();
    std::optional<QString> releaseBlocker(const Order& order) const;
    bool mayManageEmployees() const;

    // Stage changes, one at a time on orderStatusChain; "painted" books the paint out of stock once per order.
    QCoro::Task<std::optional<QString>> setOrderStatus(Order order, OrderStatus target);
    QCoro::Task<void> completeOrderPainting(Order order);

private:
    bool isOrderSettled(const QString& orderId) const;
    // Replaces the held order with the same id; false when the store no longer holds it.
    bool replaceHeldOrder(const Order& order);
    QCoro::Task<void> saveCustomerRecord(Customer customer);
    QCoro::Task<void> saveOrderEditsNow(Order order, struct OrderEdits edits);
    QCoro::Task<void> saveOrderItemNow(Order order, OrderItem item);
    QCoro::Task<void> setOrderStatusNow(Order order, OrderStatus target);
    QCoro::Task<std::optional<QString>> loadAndShareOrderPhotoLink(QString orderId);

public:
    // --- end of order, customer and status operations ---

Q_SIGNALS:
    void changed();

private:
    // The saved fields copied at the moment a save is requested (the lists share their data until changed).
    struct SavedState;
    std::shared_ptr<const SavedState> savedState();
    static Json toLocalData(const SavedState& state);
    void readLocalData(const Json& data);
    void createProductionStore();
    void createInstallationStore();

    // Not part of the data model: the file path, the timer's period and what the last load had to skip.
    QString m_dataFile;
    int m_refreshIntervalMs = refreshPeriodMs;
    std::optional<QString> m_preservedDamagedFile;
    QStringList m_loadProblems;
    QSet<QString> m_sentNotificationKeySet;

    // ---- the data model, in order ----
    std::unique_ptr<InstallationStore> m_installationsWorkspace;
    std::unique_ptr<ProductionStore> m_productionWorkspace;
    TaskChain m_saveChain;
    TaskChain m_operationChain;
    TaskChain m_orderCreationChain;
    qint64 m_changeCounter = 0;
    bool m_refreshAgain = false;
    bool m_disposed = false;
    // m_dataFile above
    BackendClient* m_backend; // child of the store
    QMetaObject::Connection m_authSubscription;
    RealtimeChannel* m_realtimeChannel = nullptr;
    QTimer* m_refreshTimer = nullptr;
    bool m_refreshing = false;
    std::optional<Instant> m_lastSync;
    std::optional<QString> m_syncStatus;
    QList<PendingOperation> m_pendingOperations;
    QList<Customer> m_customers;
    QList<Order> m_orders;
    QList<Powder> m_powders;
    QList<PaintSupplier> m_paintSuppliers;
    QList<WorkshopSupplier> m_workshopSuppliers;
    QList<PowderPurchaseOrder> m_powderPurchaseOrders;
    QList<Applicator> m_applicators;
    QList<SupplierAd> m_supplierAds;
    QList<BusinessPartner> m_businessPartners;
    QList<CoatingRecord> m_coatingRecords;
    QHash<QString, std::optional<QString>> m_orderPhotoLinks;
    QHash<QString, std::shared_ptr<void>> m_orderPhotoLinkLoads; // shared pending result per order; subsystem 6
    QHash<QString, QByteArray> m_orderPhotoBytes;
    std::optional<QString> m_companyId;
    std::optional<QString> m_companyName;
    QString m_companyTaxId;
    QString m_companyAddress;
    QString m_companyPhone;
    QString m_companyEmail;
    double m_vatRate = 23.0;
    double m_powderKgPerM2 = 0.25;
    double m_powderKgPerWheel = 0.0;
    OrderFormPreferences m_orderFormPreferences;
    MenuPreferences m_menuPreferences;
    QMap<QString, StatisticsLayout> m_statisticsByCompany;
    QList<OrderTemplate> m_orderTemplates;
    QList<OrderAssignment> m_orderAssignments;
    QList<OrderAssignee> m_orderAssignees;
    QMap<QString, OrderWorkspace> m_orderWorkspace;
    TaskChain m_workspaceChangeChain;
    OrderReleaseRequirements m_orderReleasePolicy;
    QString m_memberUserId;
    double m_companyFuelCostPerM2 = 0.0;
    double m_companyLaborCostPerM2 = 0.0;
    QString m_currency = QStringLiteral("PLN");
    QString m_areaUnit = QStringLiteral("m²");
    QString m_weightUnit = QStringLiteral("kg");
    QString m_logoPath;
    QString m_logoUrl;
    QList<Json> m_accountantCompanies;
    QString m_memberRole = QStringLiteral("worker");
    QString m_memberDisplayName;
    bool m_canViewStatistics = false;
    bool m_canViewPrices = false;
    bool m_canManageCustomers = true;
    bool m_canManageInventory = false;
    bool m_canEditOrders = true;
    bool m_canManageInternalProduction = false;
    bool m_canManageEmployees = false;
    bool m_notificationsEnabled = true;
    QStringList m_sentNotificationKeys;
    QString m_savedLoginEmail;
    bool m_rememberLogin = true;
    bool m_pendingTermsAcceptance = false;
    bool m_pendingPrivacyAcceptance = false;
    bool m_pendingProductUpdates = false;
    QString m_legalAcceptedTermsVersion;
    QString m_legalAcceptedPrivacyVersion;
    bool m_productUpdatesConsent = false;
    QString m_readySmsTemplate = defaultReadySmsTemplate;
    bool m_actionBusy = false;
    std::optional<QString> m_actionError;
    std::optional<QString> m_actionNotice;
    TaskChain m_orderStatusChain;
};

} // namespace tinctoria
