// The full refresh: sends what waits in the queue, then pulls the member's whole view of the workshop. Everything is
// read first (large answers are decoded on worker threads), then applied in one step and saved once.

#include "store/AppStore.h"

#include "backend/BackendClient.h"
#include "backend/NetworkErrors.h"
#include "backend/RestQuery.h"
#include "backend/StorageClient.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "base/FreedMemory.h"
#include "base/StartDetached.h"
#include "store/InstallationStore.h"
#include "store/PendingQueue.h"
#include "store/ProductionStore.h"
#include "store/RefreshedWorkshop.h"
#include "sync/SettledTask.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QPointer>

#include <exception>
#include <utility>

// Requests are started into named tasks before they are awaited: GCC 12 mishandles temporaries with destructors
// inside a co_await expression (they may be destroyed twice), and the query builders are such temporaries.

namespace tinctoria {

namespace {

// Brings the store's copy of the workshop up to date with the backend, one refresh at a time.
// refreshAll guards the run, saves and reports. pullWorkshop drains the queue, reads the
// membership, has readWorkshop fill a RefreshedWorkshop and hands that to applyRefreshed, so
// m_data gets its new lists only once every read and decode has succeeded. Three flags
// (m_refreshing, m_refreshReading, m_workshopReadsSent) record how far a run has come, which
// decides whether a request arriving meanwhile needs another run. Each co_await may outlive the
// store, so the code checks for that before it touches members again.
Q_LOGGING_CATEGORY(lcRefresh, "tinctoria.store.refresh")

const QString membershipColumns = QStringLiteral(
    "company_id,role,can_view_statistics,can_view_prices,can_manage_customers,can_manage_inventory,can_edit_orders,"
    "can_manage_internal_production,display_name,can_manage_employees,companies(*)");

// Decodes a list answer into records on a worker thread.
template<typename Record>
QFuture<QList<Record>> decodeOnWorker(QByteArray body, QString what, const char* sortColumn = nullptr)
{
    // The job owns the body and the label, so nothing of the caller has to stay alive for them.
    // sortColumn is captured as a bare pointer and must outlive the job; readWorkshop passes
    // string literals or leaves it null.
    return runOnWorker([body = std::move(body), what = std::move(what), sortColumn] {
        return decodeRecords<Record>(body, what, sortColumn);
    });
}

// Gives the logo read a task on both branches of its condition, so a company without a logo goes
// through the same settling as the rest and ends with an empty link.
QCoro::Task<QString> noLink() { co_return QString(); }

} // namespace

const QString AppStore::syncOfflineStatus =
    QStringLiteral("Brak połączenia. Zmiany pozostają zapisane na urządzeniu i oczekują na synchronizację.");
const QString AppStore::syncFailedStatus =
    QStringLiteral("Nie udało się zsynchronizować danych. Dane lokalne i kolejkę zmian zachowano.");

// The server's message lands in the middle of a sentence, and the full stop after it comes from
// here: the message "X" gives "…oczekującej zmiany: X. Dane lokalne zachowano…".
QString AppStore::syncRefusedStatus(const QString& serverMessage)
{
    return QStringLiteral("Serwer nie przyjął oczekującej zmiany: ") + serverMessage
           + QStringLiteral(". Dane lokalne zachowano. Sprawdź uprawnienia lub poprawność danych przed ponowieniem.");
}

// A failed pull or save does not reach the caller: it becomes the sync status. While another
// refresh is running the returned task ends at once, so its completion does not tell the caller
// that fresh data has arrived.
QCoro::Task<void> AppStore::refreshAll()
{
    if (isDisposed() || !hasSession())
        co_return;
    // Nothing suspends between this test and the line that sets the flag, so two callers on the
    // store's thread cannot both get past it. An await placed in between would break that.
    if (m_refreshing) {
        // A refresh that has not asked for the workshop's tables yet sees what this request would. One that has may
        // have read a table before the caller's change (a payment booked on the server, say): it runs once more
        // when it ends, however many requests arrive meanwhile.
        if (m_workshopReadsSent)
            m_refreshAgain = true;
        co_return;
    }
    m_refreshing = true;
    notify();

    // The store can be destroyed while this coroutine is suspended, though the coroutine's locals
    // live on. After every await self is therefore tested first, and isDisposed(), itself a
    // member, only when self still holds.
    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> pull = pullWorkshop();
        const bool applied = co_await std::move(pull);
        // The flag decides about saving, not the result of the pull: a pull that stopped early may
        // still have changed what belongs in the file.
        if (self && !isDisposed() && m_unsavedChanges) {
            QCoro::Task<void> save = saveLocalData();
            co_await std::move(save);
        }
        // Comes after the save, so a failed save leaves the last sync time alone and ends in the
        // failure status. When the pull stopped without an error, time and status both stay as
        // they were. startRealtime returns at once if a channel is already open, so calling it
        // after each successful refresh is harmless.
        if (self && !isDisposed() && applied) {
            startRealtime();
            m_lastSync = Clock::nowLocal();
            m_syncStatus.reset();
        }
    } catch (...) {
        // C++ does not allow co_await inside a catch handler, and the failure path has to await a
        // save. The exception is kept here and handled below.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure && !isDisposed()) {
        reportRefreshFailure(failure);
        // What the drain sent before the failure leaves the file too.
        if (m_unsavedChanges) {
            // This variant hands its failure back as a value. A second failure is only logged, so
            // the status keeps naming the cause that ended the refresh.
            const std::exception_ptr saveFailure = (co_await saveLocalDataCatching()).failure;
            if (!self)
                co_return;
            if (saveFailure)
                qCWarning(lcRefresh) << "Saving after a failed refresh failed";
        }
    }

    // All three flags fall before the listeners are told. A listener that answers with refreshAll
    // then starts a new refresh instead of being folded into the one that has just ended.
    m_refreshReading = false;
    m_workshopReadsSent = false;
    m_refreshing = false;
    notify();
    if (isDisposed())
        co_return;
    // Reached after a failed refresh too, so a rerun that was asked for is not lost with it. Both
    // wishes share one rerun: three refreshAll calls and two realtime changes during the reads
    // still start the timer once. They are cleared first so that requests during the rerun count
    // afresh.
    if (m_refreshAgain || m_realtimeFollowUp) {
        m_refreshAgain = false;
        m_realtimeFollowUp = false;
        // In a later turn of the event loop, after the listeners have been told that this one ended.
        m_rerunTimer.start();
    }
}

// No caller awaits this run, so the handler passed to startDetached is where an escaping exception
// gets logged. If another refresh has begun in the meantime, refreshAll merges this request into
// it by its usual rule.
void AppStore::startRefreshRerun()
{
    if (isDisposed())
        return;
    startDetached(refreshAll(), this, [](std::exception_ptr error) {
        // refreshAll turns its failures into the sync status; only a failure of that reporting lands here.
        try {
            // An exception_ptr cannot be inspected directly; rethrowing it is the way to reach the
            // type and its text.
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            qCWarning(lcRefresh).noquote() << "Refresh rerun failed:" << errorText(failure);
        } catch (...) {
            qCWarning(lcRefresh) << "Refresh rerun failed";
        }
    });
}

// Gives true only when the workshop was applied and both workspaces have synced. False means a
// stop without an error: queued changes remain, there is no membership, a write crossed the reads
// or the store is gone. Real failures leave as exceptions for refreshAll.
QCoro::Task<bool> AppStore::pullWorkshop()
{
    QPointer<AppStore> self(this);

    // Local changes the backend has not received yet go first: a pull must never overwrite them.
    if (!m_data.pendingOperations.isEmpty()) {
        // One drain is tried per pull. If three changes waited and one is still queued afterwards,
        // the pull stops before its first read.
        QCoro::Task<void> drain = m_queue->replayUnsaved();
        co_await std::move(drain);
        if (!self || isDisposed() || !m_data.pendingOperations.isEmpty())
            co_return false;
    }

    // Both counters are taken before the first request starts. Taken any later, they would miss a
    // write that slipped in between, and the comparison after the reads would accept stale rows.
    const qint64 counterBeforeReads = m_queue->changeCounter();
    const qint64 appliesBeforeReads = m_queue->localApplies();
    // From here a realtime change asks for a follow-up run. An ordinary refreshAll call does not
    // until m_workshopReadsSent is set as well, because up to then only the accountant companies
    // and the membership have been requested.
    m_refreshReading = true;
    const QString userId = currentUserId();

    // Accountant companies are optional: without them the member's own workshop still refreshes.
    QCoro::Task<Json> accountantRead = m_backend->rpc(QStringLiteral("invoice_accountant_companies"));
    // Started before the accountant answer is awaited, so the two requests overlap. The limit
    // keeps the answer to a single row even for a user with several memberships.
    QCoro::Task<std::optional<Json>> membershipRead = m_backend->from(QStringLiteral("company_members"))
                                                          .select(membershipColumns)
                                                          .eq(QStringLiteral("user_id"), userId)
                                                          .limit(1)
                                                          .maybeSingle();
    QList<Json> accountantCompanies;
    try {
        Json answer = co_await accountantRead;
        accountantCompanies = rowList(std::move(answer), QStringLiteral("invoice_accountant_companies"));
    } catch (...) {
        // Covers a failed call as well as an answer rowList cannot read. The empty list goes on
        // like a real answer and replaces the stored one. A failed membership read, by contrast,
        // ends the whole pull.
        accountantCompanies.clear();
    }
    const std::optional<Json> membershipRow = co_await membershipRead;
    if (!self || isDisposed())
        co_return false;

    if (!membershipRow) {
        // Role, rights and lists stay; the router shows the screens of a user without a company.
        if (m_realtimeChannel)
            leaveRealtimeChannel();
        m_data.accountantCompanies = accountantCompanies;
        // Without a company id startRealtime returns early, so no channel is opened until a later
        // refresh applies a membership.
        m_data.companyId.reset();
        m_data.companyName.reset();
        notify();
        co_return false;
    }

    // Everything of the row is read before the store changes, so a malformed row changes nothing.
    RefreshedWorkshop refreshed;
    refreshed.userId = userId;
    refreshed.membership = Membership::fromRow(*membershipRow);
    refreshed.accountantCompanies = std::move(accountantCompanies);
    // Set before the call, not after it: a QCoro task runs at once up to its first suspension, so
    // the requests leave inside the readWorkshop call itself.
    m_workshopReadsSent = true;
    // readWorkshop works on a reference to `refreshed`, which lives in this coroutine's frame. It
    // must be awaited to its end before the object is moved into applyRefreshed.
    QCoro::Task<void> reads = readWorkshop(refreshed);
    co_await std::move(reads);
    if (!self || isDisposed())
        co_return false;

    // A queued write started or ended while the reads ran: what was read may predate it.
    if (m_queue->changeCounter() != counterBeforeReads || m_queue->localApplies() != appliesBeforeReads
        || !m_data.pendingOperations.isEmpty()) {
        // Any one of the three signs is enough. If the change counter was 7 before the reads and
        // is 8 now, the answers are dropped unapplied and refreshAll starts another run, which
        // drains the queue first.
        m_refreshAgain = true;
        co_return false;
    }
    applyRefreshed(std::move(refreshed));

    // The workspaces sync one after the other, once the main lists are already in m_data. If one
    // of them throws, those lists stay and the failure path of refreshAll still saves them, but
    // the last sync time does not move.
    QCoro::Task<void> production = productionWorkspace().sync();
    co_await std::move(production);
    if (!self || isDisposed())
        co_return false;
    QCoro::Task<void> installations = installationsWorkspace().syncExclusive();
    co_await std::move(installations);
    if (!self || isDisposed())
        co_return false;
    co_return true;
}

// Works in two rounds, requests and then decoding, each started as a whole before its first result
// is awaited. It writes only into `refreshed`; after an exception that object may be half filled
// and must not be applied.
QCoro::Task<void> AppStore::readWorkshop(RefreshedWorkshop& refreshed)
{
    // Refers into `refreshed` across every await below. That holds because only other fields are
    // assigned here, so the membership must not be replaced or moved in this method.
    const Membership& membership = refreshed.membership;
    const QString& companyId = membership.companyId;
    const QString companyColumn = QStringLiteral("company_id");
    // Customers, orders and powders come through one backend function that is told which resource
    // to return; the other lists are plain table queries. Both ways yield the undecoded body,
    // which leaves the parsing to the workers.
    const auto companyRecords = [&](const char* resource) {
        Json params = Json::object();
        params["target_company_id"] = json::utf8(companyId);
        params["resource"] = resource;
        return m_backend->rpcBody(QStringLiteral("read_company_records"), params);
    };

    // Every read runs together; the group fails only after all of them have finished.
    QCoro::Task<QString> logoRead =
        membership.company && !membership.company->logoPath.isEmpty()
            ? m_backend->storage().createSignedUrl(QStringLiteral("company-assets"), membership.company->logoPath, 3600)
            : noLink();
    QCoro::Task<QByteArray> customersRead = companyRecords("customers");
    QCoro::Task<QByteArray> ordersRead = companyRecords("orders");
    QCoro::Task<QByteArray> powdersRead = companyRecords("powders");
    QCoro::Task<QByteArray> applicatorsRead = m_backend->from(QStringLiteral("applicators"))
                                                  .select()
                                                  .eq(companyColumn, companyId)
                                                  .order(QStringLiteral("name"), true)
                                                  .executeBody();
    QCoro::Task<QByteArray> coatingRead = m_backend->from(QStringLiteral("coating_runs"))
                                              .select(QStringLiteral("order_id,created_at,area_m2,powder_used_kg"))
                                              .eq(companyColumn, companyId)
                                              .order(QStringLiteral("created_at"))
                                              .executeBody();
    // Selected by user and not by company: acceptance belongs to the person, whichever workshop is
    // being read.
    QCoro::Task<std::optional<Json>> legalRead = m_backend->from(QStringLiteral("legal_acceptances"))
                                                     .select()
                                                     .eq(QStringLiteral("user_id"), refreshed.userId)
                                                     .maybeSingle();
    QCoro::Task<QByteArray> paintSuppliersRead = m_backend->from(QStringLiteral("paint_suppliers"))
                                                     .select()
                                                     .eq(companyColumn, companyId)
                                                     .order(QStringLiteral("name"), true)
                                                     .executeBody();
    QCoro::Task<QByteArray> purchaseOrdersRead = m_backend->from(QStringLiteral("powder_purchase_orders"))
                                                     .select()
                                                     .eq(companyColumn, companyId)
                                                     .order(QStringLiteral("created_at"))
                                                     .executeBody();
    // Has no company filter, unlike the workshop's own tables. The partners below have none either
    // and are narrowed to active rows instead.
    QCoro::Task<QByteArray> adsRead = m_backend->from(QStringLiteral("supplier_advertisements"))
                                          .select()
                                          .order(QStringLiteral("display_order"))
                                          .order(QStringLiteral("created_at"))
                                          .executeBody();
    QCoro::Task<QByteArray> workshopSuppliersRead = m_backend->from(QStringLiteral("workshop_suppliers"))
                                                        .select()
                                                        .eq(companyColumn, companyId)
                                                        .order(QStringLiteral("preferred"))
                                                        .order(QStringLiteral("name"), true)
                                                        .executeBody();
    QCoro::Task<QByteArray> partnersRead = m_backend->from(QStringLiteral("business_partners"))
                                               .select(QStringLiteral("id,name,description,logo_url,website_url"))
                                               .eq(QStringLiteral("active"), QStringLiteral("true"))
                                               .order(QStringLiteral("display_order"))
                                               .order(QStringLiteral("name"))
                                               .executeBody();
    QCoro::Task<QByteArray> templatesRead = m_backend->from(QStringLiteral("order_templates"))
                                                .select()
                                                .eq(companyColumn, companyId)
                                                .eq(QStringLiteral("archived"), QStringLiteral("false"))
                                                .order(QStringLiteral("name"))
                                                .executeBody();
    QCoro::Task<QByteArray> assignmentsRead = m_backend->from(QStringLiteral("order_assignments"))
                                                  .select()
                                                  .eq(companyColumn, companyId)
                                                  .order(QStringLiteral("assigned_at"))
                                                  .executeBody();
    QCoro::Task<QByteArray> workspaceRead = m_backend->from(QStringLiteral("order_workspace"))
                                                .select()
                                                .eq(companyColumn, companyId)
                                                .order(QStringLiteral("updated_at"))
                                                .executeBody();
    QCoro::Task<std::optional<Json>> releaseRead =
        m_backend->from(QStringLiteral("order_release_settings")).select().eq(companyColumn, companyId).maybeSingle();

    std::exception_ptr failure;
    // The requests are already under way, so awaiting them in turn takes about as long as the
    // slowest, not the sum. The logo link shares the same failure, so losing it stops the refresh
    // just as a failed list does.
    refreshed.logoUrl = co_await settle(logoRead, failure);
    QByteArray customers = co_await settle(customersRead, failure);
    QByteArray orders = co_await settle(ordersRead, failure);
    QByteArray powders = co_await settle(powdersRead, failure);
    QByteArray applicators = co_await settle(applicatorsRead, failure);
    QByteArray coating = co_await settle(coatingRead, failure);
    const std::optional<Json> legalRow = co_await settle(legalRead, failure);
    QByteArray paintSuppliers = co_await settle(paintSuppliersRead, failure);
    QByteArray purchaseOrders = co_await settle(purchaseOrdersRead, failure);
    QByteArray ads = co_await settle(adsRead, failure);
    QByteArray workshopSuppliers = co_await settle(workshopSuppliersRead, failure);
    QByteArray partners = co_await settle(partnersRead, failure);
    QByteArray templates = co_await settle(templatesRead, failure);
    QByteArray assignments = co_await settle(assignmentsRead, failure);
    QByteArray workspaces = co_await settle(workspaceRead, failure);
    const std::optional<Json> releaseRow = co_await settle(releaseRead, failure);
    if (failure)
        std::rethrow_exception(failure);

    // Every row is decoded before anything is replaced: one unreadable row leaves the whole workshop as it was.
    // Customers are kept by name and powders by colour, in the text form of the column. The answers go to the
    // workers whole, so that they are freed there too.
    auto customerList = decodeOnWorker<Customer>(std::move(customers), QStringLiteral("customers"), "name");
    // All decoding jobs are queued before the first is awaited, so they can overlap. Only
    // customers and powders name a sort column.
    auto orderList = decodeOnWorker<Order>(std::move(orders), QStringLiteral("orders"));
    auto powderList = decodeOnWorker<Powder>(std::move(powders), QStringLiteral("powders"), "ral_color");
    auto applicatorList = decodeOnWorker<Applicator>(std::move(applicators), QStringLiteral("applicators"));
    auto coatingList = decodeOnWorker<CoatingRecord>(std::move(coating), QStringLiteral("coating_runs"));
    auto paintSupplierList =
        decodeOnWorker<PaintSupplier>(std::move(paintSuppliers), QStringLiteral("paint_suppliers"));
    auto purchaseOrderList =
        decodeOnWorker<PowderPurchaseOrder>(std::move(purchaseOrders), QStringLiteral("powder_purchase_orders"));
    auto adList = decodeOnWorker<SupplierAd>(std::move(ads), QStringLiteral("supplier_advertisements"));
    auto workshopSupplierList =
        decodeOnWorker<WorkshopSupplier>(std::move(workshopSuppliers), QStringLiteral("workshop_suppliers"));
    auto partnerList = decodeOnWorker<BusinessPartner>(std::move(partners), QStringLiteral("business_partners"));
    auto templateList = decodeOnWorker<OrderTemplate>(std::move(templates), QStringLiteral("order_templates"));
    auto assignmentList = decodeOnWorker<OrderAssignment>(std::move(assignments), QStringLiteral("order_assignments"));
    auto workspaceList = decodeOnWorker<OrderWorkspace>(std::move(workspaces), QStringLiteral("order_workspace"));
    refreshed.customers = co_await settleFuture(customerList, failure);
    refreshed.orders = co_await settleFuture(orderList, failure);
    refreshed.powders = co_await settleFuture(powderList, failure);
    refreshed.applicators = co_await settleFuture(applicatorList, failure);
    refreshed.coatingRecords = co_await settleFuture(coatingList, failure);
    refreshed.paintSuppliers = co_await settleFuture(paintSupplierList, failure);
    refreshed.powderPurchaseOrders = co_await settleFuture(purchaseOrderList, failure);
    refreshed.supplierAds = co_await settleFuture(adList, failure);
    refreshed.workshopSuppliers = co_await settleFuture(workshopSupplierList, failure);
    refreshed.businessPartners = co_await settleFuture(partnerList, failure);
    refreshed.orderTemplates = co_await settleFuture(templateList, failure);
    refreshed.orderAssignments = co_await settleFuture(assignmentList, failure);
    const QList<OrderWorkspace> workspaceRecords = co_await settleFuture(workspaceList, failure);
    if (failure)
        std::rethrow_exception(failure);

    // insert replaces an existing key: if two rows carried the same order id, the one later in the
    // answer would remain.
    for (const OrderWorkspace& workspace : workspaceRecords)
        refreshed.orderWorkspace.insert(workspace.orderId, workspace);
    // A company without a settings row is no error. An empty Json value goes in its place, so the
    // policy is rebuilt on each refresh and nothing of an earlier company's policy lingers.
    refreshed.orderReleasePolicy = OrderReleaseRequirements::fromJson(releaseRow.value_or(Json()));
    if (legalRow) {
        const Json& legal = json::requireMap(*legalRow, "legal_acceptances");
        LegalAcceptance acceptance;
        acceptance.termsVersion = json::optString(legal, "terms_version");
        acceptance.privacyVersion = json::optString(legal, "privacy_version");
        acceptance.productUpdates = json::optBool(legal, "optional_product_updates", false);
        refreshed.legal = acceptance;
    }
}

// A plain function with no suspension point, so no other coroutine on this thread can run between
// the first assignment and the last and see a mix of old and new data. Listeners are told once, at
// the end.
void AppStore::applyRefreshed(RefreshedWorkshop refreshed)
{
    const Membership& membership = refreshed.membership;
    // The channel listens to one company; after a switch the next successful refresh opens the new one.
    if (m_realtimeChannel && m_realtimeCompanyId != membership.companyId)
        leaveRealtimeChannel();

    WorkshopData& data = m_data;
    data.accountantCompanies = std::move(refreshed.accountantCompanies);
    data.companyId = membership.companyId;
    data.memberRole = membership.role;
    data.memberUserId = refreshed.userId;
    data.memberDisplayName = membership.displayName;
    data.canViewStatistics = membership.canViewStatistics;
    data.canViewPrices = membership.canViewPrices;
    data.canManageCustomers = membership.canManageCustomers;
    data.canManageInventory = membership.canManageInventory;
    data.canEditOrders = membership.canEditOrders;
    data.canManageInternalProduction = membership.canManageInternalProduction;
    data.canManageEmployees = membership.canManageEmployees;
    // If the membership row brought no company object, the whole block is skipped and name,
    // prices, units and logo keep their former values.
    if (const std::optional<CompanyFields>& company = membership.company) {
        data.menuPreferences = company->menu;
        data.orderFormPreferences = company->orderForm;
        data.companyName = company->name;
        data.companyTaxId = company->taxId;
        data.companyAddress = company->address;
        data.companyPhone = company->phone;
        data.companyEmail = company->email;
        data.vatRate = company->vatRate;
        data.powderKgPerWheel = company->powderKgPerWheel;
        data.powderKgPerM2 = company->powderKgPerM2;
        data.companyFuelCostPerM2 = company->fuelCostPerM2;
        data.companyLaborCostPerM2 = 0.0;
        data.currency = company->currency;
        data.areaUnit = company->areaUnit;
        data.weightUnit = company->weightUnit;
        data.logoPath = company->logoPath;
        data.logoUrl = company->logoPath.isEmpty() ? QString() : refreshed.logoUrl;
    }
    // The lists are swapped, not moved: the replaced ones go to a worker thread with `refreshed`, since freeing ten
    // thousand orders held the UI thread for longer than a frame. What they and the refresh's reading freed is then
    // handed back to the system, or the process would grow with every refresh.
    data.customers.swap(refreshed.customers);
    data.orders.swap(refreshed.orders);
    data.powders.swap(refreshed.powders);
    data.applicators.swap(refreshed.applicators);
    data.coatingRecords.swap(refreshed.coatingRecords);
    data.paintSuppliers.swap(refreshed.paintSuppliers);
    data.powderPurchaseOrders.swap(refreshed.powderPurchaseOrders);
    data.supplierAds.swap(refreshed.supplierAds);
    data.workshopSuppliers.swap(refreshed.workshopSuppliers);
    data.businessPartners.swap(refreshed.businessPartners);
    // Without an acceptance row the stored versions and consent stay as they are; a missing row
    // does not withdraw them.
    if (refreshed.legal) {
        data.legalAcceptedTermsVersion = refreshed.legal->termsVersion;
        data.legalAcceptedPrivacyVersion = refreshed.legal->privacyVersion;
        data.productUpdatesConsent = refreshed.legal->productUpdates;
    }
    data.orderTemplates.swap(refreshed.orderTemplates);
    data.orderAssignments.swap(refreshed.orderAssignments);
    data.orderWorkspace.swap(refreshed.orderWorkspace);
    data.orderReleasePolicy = refreshed.orderReleasePolicy;
    // After this move neither `refreshed` nor the `membership` reference into it may be read. By
    // now it holds the replaced lists, since the new ones were swapped into m_data. The lambda is
    // mutable so that it can move its capture out again.
    runOnWorker([replaced = std::move(refreshed)]() mutable {
        {
            // The inner scope makes the old lists die before releaseFreedMemory runs. Left in the
            // capture, they would live until the job itself is destroyed, after that call, and
            // their memory would not be among what is handed back.
            const RefreshedWorkshop gone = std::move(replaced);
        }
        releaseFreedMemory();
    });
    // Only marks the data. refreshAll writes the file after the workspaces have synced too, so one
    // refresh needs one save.
    m_unsavedChanges = true;
    notify();
}

// Chooses the status by the kind of failure. It expects a non-null pointer, since rethrowing an
// empty exception_ptr is undefined; refreshAll calls it only when it has caught something.
void AppStore::reportRefreshFailure(const std::exception_ptr& failure)
{
    QString detail;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        detail = errorText(error);
        // The pointer form of the cast gives null for other exceptions instead of throwing. The
        // network test comes first, so an error that passes it shows as offline even if it is also
        // a BackendError. A BackendError of a kind other than Rest gets the general failure text.
        const auto* backendError = dynamic_cast<const BackendError*>(&error);
        if (isNetworkError(error))
            m_syncStatus = syncOfflineStatus;
        else if (backendError && backendError->kind() == BackendErrorKind::Rest)
            m_syncStatus = syncRefusedStatus(backendError->message());
        else
            m_syncStatus = syncFailedStatus;
    } catch (...) {
        // For thrown values not derived from std::exception, which carry no text to read.
        detail = QStringLiteral("nieznany błąd");
        m_syncStatus = syncFailedStatus;
    }
    // The detail goes only to the debug log, passed through the backend's redact when there is a
    // backend. What the user sees is the status chosen above.
    qCDebug(lcRefresh).noquote() << QStringLiteral("Sync error: ") + (m_backend ? m_backend->redact(detail) : detail);
    notify();
}

} // namespace tinctoria
