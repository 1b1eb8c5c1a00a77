#pragma once

#include "backend/AuthSession.h"
#include "base/Instant.h"
#include "base/Json.h"
#include "records/CompanyLookupResult.h"
#include "records/NamedEnums.h"
#include "records/OrderActivity.h"
#include "records/OrderPhotos.h"
#include "store/CompanyEdits.h"
#include "store/MenuPageTable.h"
#include "store/StoreBase.h"
#include "store/WorkshopData.h"
#include "sync/AtomicJsonFile.h"
#include "sync/AutoBackupState.h"
#include "sync/BackupDocument.h"
#include "sync/PendingOperation.h"
#include "sync/TaskChain.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tinctoria {

enum class AuthEvent;
class BackendClient;
class InstallationStore;
class PendingQueue;
class ProductionStore;
class RealtimeChannel;
class SecureStore;
struct LocalDataSnapshot;
struct PaintDemandReport;
struct OrderEdits;
struct PickedPhoto;
struct QualityIssue;
struct RealtimeChange;
struct RefreshedWorkshop;

// Which paint layer a reservation of stock is for.
enum class ReservationLayer { topcoat, primer };

// The one in-memory model of the signed-in member's workshop. Screens watch changed() and call its operations; only
// the store's own code (this class and its AppStore*.cpp files) changes the workshop, so data() is read-only.
//
// Every change of shared data follows one path: the change is applied here, the pending operation is written to the
// data file together with it, and the operation is sent now or by a later replay (PendingQueue). Each operation type
// is one row of the queue's table, registered by its subsystem and used both for the immediate send and the replay.
class AppStore : public StoreBase {
    Q_OBJECT
public:
    // The store owns the backend client from here on (it becomes the client's parent). Nothing is read or started.
    AppStore(QString dataFilePath, BackendClient* backend, QObject* parent = nullptr);
    ~AppStore() override;

    const WorkshopData& data() const noexcept { return m_data; }
    BackendClient& backend() const noexcept { return *m_backend; }

    // ---- session and permissions -----------------------------------------------------------------------------
    bool hasSession() const;
    // The session's user id; without a session the user id of the last membership read (maybe empty).
    QString currentUserId() const;
    // The session's user id; none without a session.
    std::optional<QString> sessionUserId() const;
    bool isOwner() const { return m_data.isOwner(); }
    bool canAccessInternalProduction() const;
    bool canEditInternalProduction() const;
    bool mayManageEmployees() const;
    // A company is selected and the member is its owner or holds the inventory right.
    bool canManageInventory() const;
    // The owner, or a member with the right to see prices.
    bool canViewPrices() const { return isOwner() || m_data.canViewPrices; }
    // Stocktakes and the catalogue import: a company is selected and the member is its owner or holds both the
    // inventory and the prices right.
    bool canAccessStocktake() const;

    // ---- lookups ---------------------------------------------------------------------------------------------
    std::optional<Customer> customerById(const QString& id) const;
    // A walk-in order gives a transient customer with an empty id; otherwise the order's customer, if known.
    std::optional<Customer> customerForOrder(const Order& order) const;
    // The stored workspace or a fresh pending one (which is not stored).
    OrderWorkspace workspaceForOrder(const QString& orderId) const;
    std::optional<OrderAssignment> assignmentForOrder(const QString& orderId) const;
    std::optional<Order> orderById(const QString& id) const;
    std::optional<Powder> powderById(const QString& id) const;
    QList<Order> myAssignedOrders() const;
    std::optional<QString> releaseBlocker(const Order& order) const;
    // kg of one layer: pieces × the per-wheel norm for a wheel order, else area × the per-m² norm, in whole grams.
    double estimatePowderKg(qint64 quantity, bool wheelOrder, double areaM2) const;
    // The queued uploads of the order in the current company, each payload with "local_bytes" and "pending".
    QList<Json> pendingOrderPhotos(const QString& orderId, const QSet<QString>& listedIds) const;
    bool wasNotificationSent(const QString& key) const { return m_data.sentNotificationKeys.contains(key); }
    // The statistics layout of the current company (or "_local" without a company).
    StatisticsLayout statisticsLayout() const;
    QString statisticsLayoutKey() const;

    // The two workspace sub-stores, created on first use.
    ProductionStore& productionWorkspace();
    InstallationStore& installationsWorkspace();

    // ---- sync state ------------------------------------------------------------------------------------------
    bool refreshing() const noexcept { return m_refreshing; }
    // The running refresh has sent what waited and is reading: a change made elsewhere now may be missed by it.
    bool refreshReading() const noexcept { return m_refreshReading; }
    const std::optional<Instant>& lastSync() const noexcept { return m_lastSync; }
    const std::optional<QString>& syncStatus() const noexcept { return m_syncStatus; }
    // Moves when a queued change starts and again when it has settled; a refresh that sees it moved while it read
    // drops what it read.
    qint64 changeCounter() const noexcept;
    bool refreshAgain() const noexcept { return m_refreshAgain; }
    bool actionBusy() const noexcept { return m_actionBusy; }
    const std::optional<QString>& actionError() const noexcept { return m_actionError; }
    const std::optional<QString>& actionNotice() const noexcept { return m_actionNotice; }
    const QHash<QString, OrderPhotoLink>& orderPhotoLinks() const noexcept { return m_orderPhotoLinks; }
    const QHash<QString, QByteArray>& orderPhotoBytes() const noexcept { return m_orderPhotoBytes; }
    RealtimeChannel* realtimeChannel() const noexcept { return m_realtimeChannel; }
    // The company the open channel listens to.
    const std::optional<QString>& realtimeCompanyId() const noexcept { return m_realtimeCompanyId; }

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
    // Every authentication event: the session it leaves is written to secure storage when the member chose to be
    // remembered, else the saved session is deleted; then the listeners are told.
    void onAuthStateChanged(AuthEvent event);

    // ---- refresh and realtime --------------------------------------------------------------------------------
    // Sends what waits, then pulls the member's whole view of the workshop, applies it in one step and saves once.
    // Never fails toward its caller: a failure becomes syncStatus and the workshop keeps what it held.
    QCoro::Task<void> refreshAll();
    // Every change of a watched table: a full refresh. One that arrives while a refresh is already reading asks for
    // one more refresh after it, so a change the running reads may have missed is not left for the timer.
    QCoro::Task<void> onRealtimeChange(const RealtimeChange& change);
    // Leaves the change channel; the next successful refresh with a company opens a new one. For sign-out and for
    // every change of the store's company.
    void leaveRealtimeChannel();

    // ---- local data file -------------------------------------------------------------------------------------
    const QString& dataFilePath() const noexcept { return m_dataFile; }
    // Writes the workshop as it is now and notifies after the write. Saves asked for while an earlier one is still
    // writing are merged into the next write, which starts after them, so each caller's state is on disk when its
    // task ends. Fails with the write's error (and then does not notify). Does nothing after dispose.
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
    // How many times this store has written its data file.
    quint64 localDataWrites() const noexcept { return m_localDataWrites; }

    // ---- pending operations ----------------------------------------------------------------------------------
    // The queue with its operation table; subsystems register their rows on it and queue their changes through it.
    PendingQueue& pendingQueue() noexcept { return *m_queue; }
    // The offline-first write entry for one operation of the operation table: true when it reached the backend and
    // left the queue, false when it waits in the queue. Fails when the data file cannot be written (nothing is
    // queued then, or the entry stays for a later replay when the send had gone through) and when the server
    // refused the immediate send (the entry has left the queue).
    QCoro::Task<bool> queueOperation(QString type, Json payload);
    // Sends what waits, oldest first, in its turn among the queued writes; stops at the first failure, which stays
    // at the front of the queue. Saves once at the end.
    QCoro::Task<void> flushPendingOperations();
    // The sync status while changes wait on this device.
    static const QString queuedChangesNotice;
    // The time limit of the atomic order creation; tests shorten it.
    void setOrderIntakeTimeLimitMs(int limitMs) { m_orderIntakeTimeLimitMs = limitMs; }
    int orderIntakeTimeLimitMs() const noexcept { return m_orderIntakeTimeLimitMs; }

    // ---- action runner ---------------------------------------------------------------------------------------
    // Runs a user action with the shared busy flag; none when it completed, else the Polish message (also left in
    // actionError until the next action).
    QCoro::Task<std::optional<QString>> runAction(std::function<QCoro::Task<void>()> action);

    // ---- operations ------------------------------------------------------------------------------------------
    // Operations returning an optional text run as an action (or refuse before it): none on success, else the
    // Polish message. The others throw: StateError with the text of the failed check, or the backend's refusal.

    // Customers: a tax number another customer already has, or a customer with orders, is refused.
    QCoro::Task<std::optional<QString>> addCustomer(Customer customer);
    QCoro::Task<std::optional<QString>> updateCustomer(Customer customer);
    QCoro::Task<std::optional<QString>> deleteCustomer(Customer customer);
    // Whether this member may add, change and delete customers.
    bool mayManageCustomers() const;
    // The first customer whose NIP digits equal the digits of `nip`; none when `nip` has no digit.
    std::optional<Customer> findCustomerByNip(const QString& nip) const;
    // The company registered under a NIP, from the backend's company lookup. Throws FormatError for a NIP that is
    // not ten digits with a right check digit, and StateError with the Polish text to show for every other failure.
    QCoro::Task<CompanyLookupResult> lookupCompanyByNip(QString nip);

    // A new order, after every earlier creation has finished (a failed one does not block the next).
    QCoro::Task<void> createOrder(Order order);
    // Checks the order, shows it at the top of the list and queues its creation; a refused creation takes it off
    // the list again. An order whose id is already held changes nothing.
    QCoro::Task<void> submitNewOrder(Order order);
    // Queues the photos picked in the new-order editor behind everything else; sent by the next drain.
    QCoro::Task<void> queueOrderPhotos(Order order, QList<PickedPhoto> photos);
    QCoro::Task<QString> nextOrderNumber();

    // Order edits and money.
    QCoro::Task<std::optional<QString>> saveOrderEdits(Order order, OrderEdits edits);
    QCoro::Task<void> reserveOrderPowder(ReservationLayer layer, std::optional<QString> powderId, QString orderId,
                                         double kg);
    QCoro::Task<std::optional<QString>> saveOrderSettlement(Order order, double revenueGross, double powderCost,
                                                            double laborCost, double otherCost);
    QCoro::Task<std::optional<QString>> saveOrderPayment(Order order, double amountPaid,
                                                         std::optional<QDate> paymentDueAt);
    // Queues "patch_order" for the columns given; changes nothing locally.
    QCoro::Task<void> patchOrder(QString orderId, Json changes);
    // A new due date of an accepted order as "patch_order" {due_at in UTC}, then the held order. Throws StateError
    // "Brak dostępu do zmiany terminu." (no order editing, own production without its right, an order not held) or
    // "Termin zmieniaj dla przyjętych zleceń.", else the server's refusal, before the held order changes. Defined
    // with the order tracking (app/tracking/OrderDueDate.cpp).
    QCoro::Task<void> setOrderDueDate(Order order, Instant dueDate);
    // Whether an issued invoice settles the order, read from the company's invoices (only the owner sees them;
    // for other members the server refuses such a payment change). Throws when the read fails.
    QCoro::Task<bool> orderHasIssuedInvoice(QString orderId);
    QCoro::Task<std::optional<QString>> deleteOrder(Order order);

    // Customer contact: hands an SMS over to the workshop's phone as a row of outbound_sms_drafts, written straight
    // to the backend (never queued). An empty customer id (a walk-in customer) is written as none. Throws StateError
    // without a company or a session, else the backend's failure.
    QCoro::Task<void> relaySmsToPhone(QString customerId, QString message, QString orderId, QString phone);

    // Items, quality issues and order history.
    // Order editing, and for an internal order also own production; the three item operations refuse others
    // with StateError.
    bool mayEditOrderItems(const Order& order) const;
    // Replaces the item with the same id in the held order; an item without id is not saved at all.
    QCoro::Task<void> saveOrderItem(Order order, OrderItem item);
    // Appends the item to the held order; an item without id gets one.
    QCoro::Task<void> addOrderItem(Order order, OrderItem item);
    // Takes the item off the held order; the order's summary, quantity and area follow the remaining items.
    QCoro::Task<void> deleteOrderItem(Order order, OrderItem item);
    // A new "defect", "rework" or "rejected" row for the order; nothing changes locally.
    QCoro::Task<std::optional<QString>> saveQualityIssue(Order order, QString description, QString issueType,
                                                         double extraCost, double extraPowderKg);
    // The company's order events at or after the moment, newest first, at most orderActivitySinceLimit; empty
    // without a session or company. Fails when the read fails.
    QCoro::Task<QList<OrderActivity>> fetchOrderActivitySince(Instant moment);
    static constexpr int orderActivitySinceLimit = 250;

    // Photos. The upload checks the picture itself ("Zdjęcie jest puste lub przekracza 10 MB.", "Wybierz zdjęcie JPG,
    // PNG lub WebP.") and the company ("Wybierz lakiernię.") before anything is queued.
    QCoro::Task<void> uploadOrderPhoto(QByteArray bytes, QString extension, Order order, QString photoType);
    // The cached link of the order's newest photo, the load in flight, or a new load. A cached link that lapses
    // within photoLinkRenewSeconds is signed again.
    QCoro::Task<std::optional<QString>> orderPhotoLink(QString orderId);
    static constexpr int photoLinkSeconds = 3600;
    static constexpr int photoLinkRenewSeconds = 300;
    // The gallery's photos: those still queued on this device, then the stored ones, newest first, each with a
    // signed link. A failed read gives the queued ones, or fails when there are none.
    QCoro::Task<QList<OrderPhotoEntry>> loadOrderPhotos(QString orderId);
    // Never fails: any failure gives none.
    QCoro::Task<std::optional<QString>> loadOrderPhotoLink(QString orderId);

    // ---- stock -------------------------------------------------------------------------------------------------
    // The paint stock and its suppliers, each a queued change: none on success, else the Polish message (a failed
    // check or the server's refusal). The inventory right is not tested here; the screens offer these to members
    // who hold it.
    QCoro::Task<std::optional<QString>> savePaintSupplier(PaintSupplier supplier);
    QCoro::Task<std::optional<QString>> deletePaintSupplier(PaintSupplier supplier);
    // Held once, at the top of the list.
    QCoro::Task<std::optional<QString>> savePowderPurchaseOrder(PowderPurchaseOrder order);
    // Takes a purchase order off the list and the server, e.g. a draft that was never sent.
    QCoro::Task<std::optional<QString>> deletePowderPurchaseOrder(PowderPurchaseOrder order);
    QCoro::Task<std::optional<QString>> addPowder(Powder powder);
    // Writes every column but the quantity, which only stock movements change (so a delivery booked elsewhere
    // meanwhile is kept); the held card keeps its quantity too. A card another device deleted meanwhile is written
    // but not added back to the list.
    QCoro::Task<std::optional<QString>> updatePowder(Powder powder);
    QCoro::Task<std::optional<QString>> deletePowder(Powder powder);
    // `kind` is "delivery", "return", "correction" or "loss"; the sign of the delta is the direction.
    QCoro::Task<std::optional<QString>> adjustPowderStock(Powder powder, double deltaKg, QString kind, QString note);
    // The card's unit cost becomes the average weighted by the quantities.
    QCoro::Task<std::optional<QString>> recordPowderPurchase(Powder powder, double quantityKg, double unitCost,
                                                             QString supplierName, QString invoiceNumber,
                                                             QString sourceFileName);
    QCoro::Task<std::optional<QString>> saveWorkshopSupplier(WorkshopSupplier supplier);
    QCoro::Task<std::optional<QString>> deleteWorkshopSupplier(WorkshopSupplier supplier);
    // The powders row of a card in the current company, as every powder write sends it.
    Json powderToRow(const Powder& powder) const;
    // One row of a catalogue import, written straight to the backend (never queued, so it needs a connection):
    // true when the server created the card, false when it already had it. The card, and a supplier the server
    // made or matched by name, join the lists and the data file. Waits for a running refresh first; fails with the
    // Polish text to show (no access, changes still waiting, the server's limits, a company changed meanwhile) or
    // the backend's failure as it came.
    QCoro::Task<bool> importPowderCatalogRow(Powder powder, QString supplierName);

    // ---- work organisation -----------------------------------------------------------------------------------
    // The company's layout settings, assignments, templates, measurements and applicators, each a queued change:
    // none on success, else the Polish message.
    QCoro::Task<std::optional<QString>> saveMenuPreferences(MenuPreferences preferences);
    QCoro::Task<std::optional<QString>> saveOrderFormPreferences(OrderFormPreferences preferences);
    // None unassigns the order.
    QCoro::Task<std::optional<QString>> assignOrder(Order order, std::optional<OrderAssignee> assignee);
    // Archiving takes the template off the list; the server keeps it archived.
    QCoro::Task<std::optional<QString>> saveOrderTemplate(OrderTemplate orderTemplate, bool archive = false);
    QCoro::Task<std::optional<QString>> appendCoatingMeasurement(Order order, CoatingMeasurement measurement);
    QCoro::Task<std::optional<QString>> addApplicator(Applicator applicator);
    QCoro::Task<std::optional<QString>> updateApplicator(Applicator applicator);
    QCoro::Task<std::optional<QString>> deleteApplicator(Applicator applicator);
    // Whether the member may change the order's shop-floor state.
    bool mayUpdateOrderWork(const Order& order) const;
    // A change of some editable workspace fields (work_status, hold_reason, location, color_ok, quantity_ok,
    // packing_ok, quality_note) against the revision the caller's view started from; one at a time, in call order.
    QCoro::Task<std::optional<QString>> saveOrderWorkspace(Order order, Json changes, qint64 expectedRevision);

    // The backend's company-wide paint demand, after sending what waits on this device. Throws StateError without
    // the inventory right ("Brak dostępu do zestawienia farb."), while changes still wait ("Zmiany czekają na
    // synchronizację."), when the member, company or right changed meanwhile ("Dostęp do lakierni uległ zmianie.")
    // and for a report of another company ("Nieprawidłowe zestawienie lakierni."); FormatError for a malformed
    // answer; the backend's failure as it came. Defined with the stock (app/stock/WorkshopPaintDemand.cpp).
    QCoro::Task<PaintDemandReport> fetchPaintDemand();

    // ---- backups ---------------------------------------------------------------------------------------------
    // Checks a backup text and, when it passes, writes its records to the backend and merges them into the lists.
    // None when it was restored, else the message to show; never fails.
    QCoro::Task<std::optional<QString>> validateBackup(QString text);
    // Writes the records one after another as queued changes, then merges them into the lists.
    QCoro::Task<std::optional<QString>> restoreBackupData(BackupContents contents);
    // The workshop's lists and company as a backup holds them.
    BackupContents backupContents() const;
    // For the owner with a company and a session: whose copies are due and where.
    std::optional<AutoBackupScope> automaticBackupScope() const;
    // A copy may be written now: an owner's session with a company, no refresh and no action running.
    bool automaticBackupAllowed() const;
    // Writes the automatic copy of the slot (encoded and written off the UI thread); fails when the scope is no
    // longer current or a copy may not be written now.
    QCoro::Task<BackupCopyResult> writeAutomaticBackup(AutoBackupScope scope, Instant slot, Instant now);
    // The backend base address the store's client uses.
    QString backendBaseUrl() const;

    // Company rules and the team.
    QCoro::Task<std::optional<QString>> saveOrderReleaseRequirements(OrderReleaseRequirements requirements);
    QCoro::Task<QList<OrderAssignee>> loadAssignableMembers();

    // Stage changes, one at a time on the status chain; "painted" books the paint out of stock once per order.
    QCoro::Task<std::optional<QString>> setOrderStatus(Order order, OrderStatus target);
    QCoro::Task<void> completeOrderPainting(Order order);

    // Device settings.
    QCoro::Task<void> setNotificationsEnabled(bool enabled);
    // The ready-for-collection SMS template of this device: stored trimmed, saved with the data file.
    QCoro::Task<void> saveReadySmsTemplate(QString text);
    // Remembers that a notification was shown; keeps the newest 500 keys. Does not save (the caller's pass does).
    void rememberSentNotificationKey(const QString& key);

    // ---- session, company and members ------------------------------------------------------------------------
    // Where the saved session is kept; without one nothing is saved or restored.
    void setSecureStore(std::shared_ptr<SecureStore> secureStore);
    // The legacy project's reference; tests set it, the product keeps the build setting.
    void setLegacyProjectRef(QString projectRef) { m_legacyProjectRef = std::move(projectRef); }
    QString sessionStorageKey() const;
    // "session.json" beside the data file, for the legacy project only.
    std::optional<QString> legacySessionFile() const;
    // Takes back the session saved in secure storage when it belongs to this backend (moving a legacy session
    // file there first). Any failure deletes the saved session and leaves the member signed out.
    QCoro::Task<void> restoreSession();

    // The four ways in. Each returns the Polish text shown (also left in actionError), or none.
    QCoro::Task<std::optional<QString>> signInWithPassword(QString email, QString password, bool remember);
    QCoro::Task<std::optional<QString>> signInStaff(QString code, QString pin, bool remember);
    QCoro::Task<std::optional<QString>> activateStaffCode(QString code, QString displayName, QString pin,
                                                          bool termsAccepted, bool privacyAccepted);
    QCoro::Task<std::optional<QString>> signUpOwner(QString email, QString password, bool termsAccepted,
                                                    bool privacyAccepted, bool productNewsConsent);

    // Signs out on this device, then resets the store. Fails (and resets nothing) when the sign-out fails.
    QCoro::Task<void> signOut();
    // Forgets the company, the member and the workshop; the device's own choices stay. Saves and notifies.
    QCoro::Task<void> resetAfterSignOut();
    QCoro::Task<std::optional<QString>> requestAccountDeletion();
    // The signed-in account was made by the worker-account service.
    bool isStaffAccount() const;

    QCoro::Task<std::optional<QString>> createCompanyAction(QString name);

    // Consents. The acceptance is written to the backend with the current document versions.
    QCoro::Task<std::optional<QString>> acceptLegalDocuments();
    QCoro::Task<void> upsertLegalAcceptance(bool productUpdates);
    // Changes the held consent at once; when the backend refuses it, the held consent goes back and the failure
    // reaches the caller.
    QCoro::Task<void> setProductUpdatesConsent(bool consent);

    // Members of the store's company (the rows of list_company_members_for_management); none without a company.
    QCoro::Task<QList<Json>> listCompanyMembersForManagement();
    QCoro::Task<std::optional<QString>> removeCompanyMember(QString userId);
    QCoro::Task<std::optional<QString>> updateCompanyMember(QString userId, QString role, MemberRights rights);
    // A worker invitation of the store's company with the role and rights; returns its code. Throws StateError
    // "Brak lakierni" without a company, else the backend's refusal. Not an action: the busy flag stays as it is.
    QCoro::Task<QString> createStaffInvite(QString role, MemberRights rights);
    // The name under which the signed-in person is recorded and shown.
    QString currentUserDisplayName() const;
    QCoro::Task<std::optional<QString>> saveCompanyProfile(CompanyProfileEdit profile);
    QCoro::Task<std::optional<QString>> saveStatisticsLayout(StatisticsLayout layout);

    // The main-menu pages the member may open now, in menu order, without those the company hid: the one answer
    // every screen asks before offering a page.
    QList<MenuPage> menuPages() const;
    QList<int> visibleMenuPages() const;

    // The watched tables, in subscription order.
    static const QStringList realtimeTables;
    // syncStatus after a failed refresh.
    static const QString syncOfflineStatus;
    static const QString syncFailedStatus;
    static QString syncRefusedStatus(const QString& serverMessage);
    static constexpr int refreshPeriodMs = 20000;
    static constexpr int maxSentNotificationKeys = WorkshopData::maxSentNotificationKeys;
    // What an operation that outlived its store reports.
    static const QString storeClosedText;

protected:
    void disposeResources() override;

private:
    // The queue reads and writes the workshop's queue, the sync status and the unsaved flag, and saves through the
    // store's save chain.
    friend class PendingQueue;
    // saveLocalData that never throws: the failure is handed back (none after a good write).
    struct SaveResult {
        std::exception_ptr failure;
    };
    QCoro::Task<SaveResult> saveLocalDataCatching();
    // The next free "ZL/<year>/<NNNN>" among the held orders and the company's orders on the server (the held ones
    // alone when the server cannot be reached).
    QCoro::Task<QString> nextFreeOrderNumber();

    // ---- actions -------------------------------------------------------------------------------------------------
    // Runs a member coroutine of the store as an action with the arguments copied into it. The store may be gone by
    // the time the action's turn comes; then the action fails with storeClosedText.
    template<typename... Params, typename... Args>
    QCoro::Task<std::optional<QString>> runAsAction(QCoro::Task<void> (AppStore::*operation)(Params...), Args... args);
    // Runs the member coroutine in its turn on the chain, with the same guard.
    template<typename T, typename... Params, typename... Args>
    QCoro::Task<T> runInTurn(TaskChain& chain, QCoro::Task<T> (AppStore::*operation)(Params...), Args... args);

    // ---- operation bodies ------------------------------------------------------------------------------------------
    QCoro::Task<void> saveCustomerNow(Customer customer, bool added);
    QCoro::Task<void> deleteCustomerNow(QString customerId);
    QCoro::Task<void> saveOrderEditsNow(Order order, OrderEdits edits);
    QCoro::Task<void> saveOrderSettlementNow(QString orderId, double revenueGross, double powderCost, double laborCost,
                                             double otherCost);
    QCoro::Task<void> saveOrderPaymentNow(QString orderId, double amountPaid, std::optional<QDate> paymentDueAt);
    QCoro::Task<void> deleteOrderNow(QString orderId);
    // `append`: a new item goes to the end of the order's items; otherwise only an item with its id is replaced.
    QCoro::Task<void> saveOrderItemNow(Order order, OrderItem item, bool append);
    void requireOrderItemRights(const Order& order) const;
    QCoro::Task<void> saveQualityIssueNow(QualityIssue issue);
    QCoro::Task<void> saveOrderReleaseRequirementsNow(OrderReleaseRequirements requirements);
    QCoro::Task<std::optional<QString>> setOrderStatusInTurn(Order order, OrderStatus target);
    QCoro::Task<void> setOrderStatusNow(Order order, OrderStatus target);
    QCoro::Task<std::optional<QString>> loadAndShareOrderPhotoLink(QString orderId);
    // The order's stage as the status chain leaves it, with its collection time.
    Json patchPayload(const QString& orderId, Json changes) const;
    static Json reservationPayload(const std::optional<QString>& companyId, const std::optional<QString>& powderId,
                                   const QString& orderId, double kg);
    bool isOrderSettled(const QString& orderId) const;
    // Replaces the held order with the same id; false when the store no longer holds it.
    bool replaceHeldOrder(const Order& order);
    // Changes the held order with that id, if it is still held.
    void changeHeldOrder(const QString& orderId, const Order::Changes& changes);

    // ---- stock, work organisation and restore bodies (AppStoreStock.cpp, AppStoreWorkOrganisation.cpp,
    // AppStoreRestore.cpp) --------------------------------------------------------------------------------------
    QCoro::Task<void> savePaintSupplierNow(PaintSupplier supplier);
    QCoro::Task<void> deletePaintSupplierNow(QString supplierId);
    QCoro::Task<void> savePowderPurchaseOrderNow(PowderPurchaseOrder order);
    QCoro::Task<void> deletePowderPurchaseOrderNow(QString orderId);
    QCoro::Task<void> addPowderNow(Powder powder);
    QCoro::Task<void> updatePowderNow(Powder powder);
    QCoro::Task<void> deletePowderNow(QString powderId);
    QCoro::Task<void> adjustPowderStockNow(Powder powder, double deltaKg, QString kind, QString note);
    QCoro::Task<void> recordPowderPurchaseNow(Powder powder, double quantityKg, double unitCost, QString supplierName,
                                              QString invoiceNumber, QString sourceFileName);
    QCoro::Task<void> saveWorkshopSupplierNow(WorkshopSupplier supplier);
    QCoro::Task<void> deleteWorkshopSupplierNow(QString supplierId);
    // One queued "upsert" or "delete" of a company record with its local change.
    QCoro::Task<void> queueRecordUpsert(QString table, Json row, std::function<void()> applyLocally);
    QCoro::Task<void> queueRecordDelete(QString table, QString id, std::function<void()> applyLocally);
    QCoro::Task<void> saveMenuPreferencesNow(MenuPreferences preferences);
    QCoro::Task<void> saveOrderFormPreferencesNow(OrderFormPreferences preferences);
    QCoro::Task<void> assignOrderNow(Order order, std::optional<OrderAssignee> assignee);
    QCoro::Task<void> saveOrderTemplateNow(OrderTemplate orderTemplate, bool archive);
    QCoro::Task<void> appendCoatingMeasurementNow(Order order, CoatingMeasurement measurement);
    QCoro::Task<void> addApplicatorNow(Applicator applicator);
    QCoro::Task<void> updateApplicatorNow(Applicator applicator);
    QCoro::Task<void> deleteApplicatorNow(QString applicatorId);
    QCoro::Task<std::optional<QString>> saveOrderWorkspaceInTurn(Order order, Json changes, qint64 expectedRevision);
    QCoro::Task<void> saveOrderWorkspaceNow(Order order, Json changes, qint64 expectedRevision);
    QCoro::Task<void> restoreBackupDataNow(BackupContents contents);

    // ---- refresh (AppStoreRefresh.cpp) -----------------------------------------------------------------------------
    // Steps after the one-at-a-time guard: drain, reads, one-step apply, sub-stores, realtime. Throws on failure.
    // True when it read and applied the workshop.
    QCoro::Task<bool> pullWorkshop();
    // Fills in everything but the membership, which the caller has read; the caller awaits it at once.
    QCoro::Task<void> readWorkshop(RefreshedWorkshop& refreshed);
    void applyRefreshed(RefreshedWorkshop refreshed);
    void reportRefreshFailure(const std::exception_ptr& failure);
    void startRefreshRerun();
    // Opens the company's change channel unless one is open or there is no company.
    void startRealtime();

    // ---- local data file (AppStoreLocalData.cpp) -------------------------------------------------------------------
    std::shared_ptr<const LocalDataSnapshot> takeSnapshot();
    QCoro::Task<void> writeInTurn(quint64 request);
    void createProductionStore();
    void createInstallationStore();

    // Not part of the workshop: the file path, the timer's period and what the last load had to skip.
    QString m_dataFile;
    // Used by one save at a time (the save chain); remembers the version it wrote last.
    std::shared_ptr<AtomicJsonFileWriter> m_dataFileWriter;
    // The data file's version as the load read it, handed to the writer by the first save after it.
    std::optional<AtomicJsonFileWriter::Version> m_loadedFileVersion;
    int m_refreshIntervalMs = refreshPeriodMs;
    std::optional<QString> m_preservedDamagedFile;
    QStringList m_loadProblems;
    int m_orderIntakeTimeLimitMs = 20000;

    WorkshopData m_data;

    std::unique_ptr<InstallationStore> m_installationsWorkspace;
    std::unique_ptr<ProductionStore> m_productionWorkspace;
    std::unique_ptr<PendingQueue> m_queue;
    TaskChain m_saveChain;
    TaskChain m_orderCreationChain;
    TaskChain m_workspaceChangeChain;
    TaskChain m_orderStatusChain;
    // The save that waits for its turn on the save chain; later saves join it instead of writing again.
    // Save requests asked for and the last one a successful write covered: a save whose request an earlier
    // write already covered has nothing left to write.
    quint64 m_saveRequests = 0;
    quint64 m_savedUpTo = 0;
    quint64 m_localDataWrites = 0;
    // The workshop changed in memory in a way that waits for the caller's one save (a drain's replays).
    bool m_unsavedChanges = false;
    bool m_refreshAgain = false;
    BackendClient* m_backend; // child of the store
    QMetaObject::Connection m_authSubscription;
    RealtimeChannel* m_realtimeChannel = nullptr;
    std::optional<QString> m_realtimeCompanyId;
    QTimer* m_refreshTimer = nullptr;
    // Starts the refresh that a finished one asked for.
    QTimer m_rerunTimer;
    bool m_refreshing = false;
    // A refresh is past its drain and reading: a change announced now may not be in what it reads.
    bool m_refreshReading = false;
    // The running refresh has asked for the workshop's tables: a change made before a request now may be missing.
    bool m_workshopReadsSent = false;
    bool m_realtimeFollowUp = false;
    std::optional<Instant> m_lastSync;
    std::optional<QString> m_syncStatus;
    QHash<QString, OrderPhotoLink> m_orderPhotoLinks;
    QHash<QString, std::shared_ptr<void>> m_orderPhotoLinkLoads; // one shared load per order
    QHash<QString, QByteArray> m_orderPhotoBytes;
    bool m_actionBusy = false;
    std::optional<QString> m_actionError;
    std::optional<QString> m_actionNotice;

    // ---- session, company and members (AppStoreSession.cpp, AppStoreCompany.cpp) ------------------------------
    QCoro::Task<void> signInWithPasswordNow(QString email, QString password, bool remember);
    QCoro::Task<void> activateStaffCodeNow(QString code, QString displayName, QString pin, bool termsAccepted,
                                           bool privacyAccepted);
    QCoro::Task<void> signUpOwnerNow(QString email, QString password, bool termsAccepted, bool privacyAccepted,
                                     bool productNewsConsent);
    QCoro::Task<void> requestAccountDeletionNow();
    QCoro::Task<void> createCompanyNow(QString name);
    QCoro::Task<void> acceptLegalDocumentsNow();
    QCoro::Task<void> removeCompanyMemberNow(QString userId);
    QCoro::Task<void> updateCompanyMemberNow(QString userId, QString role, MemberRights rights);
    QCoro::Task<void> saveCompanyProfileNow(CompanyProfileEdit profile);
    QCoro::Task<void> saveStatisticsLayoutNow(StatisticsLayout layout);
    // Writes or deletes the saved session after an authentication event, in event order on the session chain.
    QCoro::Task<void> persistSession(std::optional<AuthSession> session);
    QCoro::Task<void> deleteSavedSession();
    // Completes when every session write asked for so far has been done.
    QCoro::Task<void> sessionWritesSettled();
    QString requireSessionUserId() const;

    std::shared_ptr<SecureStore> m_secureStore;
    QString m_legacyProjectRef;
    TaskChain m_sessionChain;
};

// ---- template members --------------------------------------------------------------------------------------------

namespace detail {
QCoro::Task<void> failStoreClosed();
template<typename T>
QCoro::Task<T> failStoreClosedWith()
{
    co_await failStoreClosed();
    co_return T{};
}
} // namespace detail

// Neither is a coroutine: the action is built here, outside any co_await expression (GCC 12 destroys a lambda
// written inside one twice), and handed to the runner, which keeps it until its task ends.
template<typename... Params, typename... Args>
QCoro::Task<std::optional<QString>> AppStore::runAsAction(QCoro::Task<void> (AppStore::*operation)(Params...),
                                                          Args... args)
{
    std::function<QCoro::Task<void>()> action = [self = QPointer<AppStore>(this), operation, args...]() {
        if (!self)
            return detail::failStoreClosed();
        return (self.data()->*operation)(args...);
    };
    return runAction(std::move(action));
}

template<typename T, typename... Params, typename... Args>
QCoro::Task<T> AppStore::runInTurn(TaskChain& chain, QCoro::Task<T> (AppStore::*operation)(Params...), Args... args)
{
    return chain.run([self = QPointer<AppStore>(this), operation, args...]() -> QCoro::Task<T> {
        if (!self)
            return detail::failStoreClosedWith<T>();
        return (self.data()->*operation)(args...);
    });
}

} // namespace tinctoria
