/*
 * Holds the store's core: construction and teardown, permission checks, lookups, the sub-stores,
 * the refresh timer and the action runner. Nearly all of it reads one shared model, m_data:
 * permissions are worked out from it at each call, lookups hand out copies, and the sub-stores
 * reach it through getters. A timer tick starts a refresh only with a session and while nothing
 * else runs, and the busy flag raised by runAction() is one of the things that hold it back. State
 * is changed before notify(), so listeners read the finished values.
 */
#include "store/AppStore.h"

#include "store/LocalDataFile.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "base/ActionErrorMessage.h"
#include "base/StartDetached.h"
#include "store/InstallationStore.h"
#include "store/PendingQueue.h"
#include "store/ProductionStore.h"
#include "sync/AtomicJsonFile.h"

#include "BuildSettings.h"

#include <QLoggingCategory>
#include <QTimer>

namespace tinctoria {

// The name is what Qt logging rules match: "tinctoria.store.debug=false" silences the debug line
// in runAction().
Q_LOGGING_CATEGORY(lcStore, "tinctoria.store")

const QString AppStore::storeClosedText = QStringLiteral("Magazyn danych został zamknięty.");

// The words in braces are placeholders and are returned unfilled.
QString WorkshopData::defaultReadySmsTemplate()
{
    return QStringLiteral("Dzień dobry {klient}, zlecenie {zlecenie} ({elementy}) jest już pomalowane i gotowe do "
                          "odbioru. Pozdrawiamy, {lakiernia}.");
}

namespace detail {
QCoro::Task<void> failStoreClosed()
{
    throw StateError(AppStore::storeClosedText);
    // Never reached, yet needed: it makes the function a coroutine, so the StateError is kept in
    // the task and surfaces at co_await instead of being thrown by the call itself.
    co_return;
}
} // namespace detail

// Members are initialised in their declaration order. The writer takes m_dataFile because the
// parameter has been moved from by then, and m_data exists before the queue that refers to it.
// m_backend is declared after m_queue, so it is not set yet while PendingQueue's constructor runs.
AppStore::AppStore(QString dataFilePath, BackendClient* backend, QObject* parent)
    : StoreBase(parent)
    , m_dataFile(std::move(dataFilePath))
    , m_dataFileWriter(std::make_shared<AtomicJsonFileWriter>(m_dataFile))
    , m_queue(std::make_unique<PendingQueue>(*this, m_data))
    , m_backend(backend)
{
    Q_ASSERT(backend);
    // Only a client without a parent is adopted; one that already has a parent stays with it.
    if (backend && !backend->parent())
        backend->setParent(this);
    m_legacyProjectRef = QString::fromUtf8(build::legacyProjectRef);
    // With a zero interval the rerun starts from the event loop, after the current call has
    // returned, and several start() calls before that give one rerun.
    m_rerunTimer.setSingleShot(true);
    m_rerunTimer.setInterval(0);
    connect(&m_rerunTimer, &QTimer::timeout, this, &AppStore::startRefreshRerun);
}

// disposeResources() makes the same calls, so a sub-store can be disposed twice.
AppStore::~AppStore()
{
    // The sub-stores hold getters over this object; make sure nothing reaches them from a late task.
    if (m_productionWorkspace)
        m_productionWorkspace->dispose();
    if (m_installationsWorkspace)
        m_installationsWorkspace->dispose();
}

// ---- lifecycle ------------------------------------------------------------------------------------------------

void AppStore::disposeResources()
{
    // The timers stop first so that no refresh starts during the teardown. The authentication
    // listener is cut and the channel removed before the client is disposed, while it can still
    // take the call.
    m_rerunTimer.stop();
    if (m_productionWorkspace)
        m_productionWorkspace->dispose();
    if (m_installationsWorkspace)
        m_installationsWorkspace->dispose();
    if (m_authSubscription)
        QObject::disconnect(m_authSubscription);
    m_authSubscription = {};
    if (m_refreshTimer) {
        m_refreshTimer->stop();
        delete m_refreshTimer;
        // isAutoRefreshActive() reads this pointer, so it must not be left pointing at the deleted
        // timer.
        m_refreshTimer = nullptr;
    }
    if (m_backend && m_realtimeChannel)
        m_backend->removeChannel(m_realtimeChannel);
    m_realtimeChannel = nullptr;
    // The client outlives this call (it is the store's child, and requests still in flight finish into it), but
    // its session refresh and realtime socket must not keep running for a store that is gone.
    if (m_backend)
        m_backend->dispose();
}

// ---- session and permissions --------------------------------------------------------------------------------

bool AppStore::hasSession() const { return m_backend && m_backend->auth().hasSession(); }

std::optional<QString> AppStore::sessionUserId() const
{
    if (!m_backend)
        return std::nullopt;
    const auto& session = m_backend->auth().session();
    if (!session)
        return std::nullopt;
    return session->user.id;
}

QString AppStore::currentUserId() const { return sessionUserId().value_or(m_data.memberUserId); }

// Like the two checks below, it needs a company even for the owner.
bool AppStore::canAccessInternalProduction() const
{
    return m_data.companyId.has_value() && (isOwner() || m_data.canManageInternalProduction);
}

bool AppStore::canManageInventory() const
{
    return m_data.companyId.has_value() && (isOwner() || m_data.canManageInventory);
}

// A member with the inventory right but not the prices right passes canManageInventory() and fails
// here.
bool AppStore::canAccessStocktake() const
{
    return m_data.companyId.has_value() && (isOwner() || (m_data.canManageInventory && m_data.canViewPrices));
}

// Builds on canAccessInternalProduction(), so the right to edit orders alone is not enough.
bool AppStore::canEditInternalProduction() const
{
    return canAccessInternalProduction() && (isOwner() || m_data.canEditOrders);
}

// ---- lookups --------------------------------------------------------------------------------------------------

std::optional<Customer> AppStore::customerById(const QString& id) const
{
    // The id lookups scan in list order and copy the first match. A later entry with the same id
    // is not seen, and the copy does not follow later changes of m_data.
    for (const Customer& customer : m_data.customers) {
        if (customer.id == id)
            return customer;
    }
    return std::nullopt;
}

std::optional<Customer> AppStore::customerForOrder(const Order& order) const
{
    if (order.isWalkIn()) {
        Customer walkIn;
        walkIn.name = order.walkInName;
        walkIn.phone = order.walkInPhone;
        return walkIn;
    }
    return customerById(order.customerId);
}

OrderWorkspace AppStore::workspaceForOrder(const QString& orderId) const
{
    const auto it = m_data.orderWorkspace.constFind(orderId);
    if (it != m_data.orderWorkspace.constEnd())
        return it.value();
    // The fresh workspace carries the order id asked for, which a plain default value would lack.
    OrderWorkspace fresh;
    fresh.orderId = orderId;
    return fresh;
}

std::optional<OrderAssignment> AppStore::assignmentForOrder(const QString& orderId) const
{
    for (const OrderAssignment& assignment : m_data.orderAssignments) {
        if (assignment.orderId == orderId)
            return assignment;
    }
    return std::nullopt;
}

std::optional<Order> AppStore::orderById(const QString& id) const
{
    for (const Order& order : m_data.orders) {
        if (order.id == id)
            return order;
    }
    return std::nullopt;
}

std::optional<Powder> AppStore::powderById(const QString& id) const
{
    for (const Powder& powder : m_data.powders) {
        if (powder.id == id)
            return powder;
    }
    return std::nullopt;
}

// ---- sub-stores -------------------------------------------------------------------------------------------------

ProductionStore& AppStore::productionWorkspace()
{
    if (!m_productionWorkspace)
        createProductionStore();
    return *m_productionWorkspace;
}

InstallationStore& AppStore::installationsWorkspace()
{
    if (!m_installationsWorkspace)
        createInstallationStore();
    return *m_installationsWorkspace;
}

// The getters read m_data when they are called, so a change of company or rights reaches the
// sub-store without building it again. They capture this, which is why teardown disposes the
// sub-store.
void AppStore::createProductionStore()
{
    ProductionStore::Context context;
    context.backend = m_backend;
    context.companyId = [this] { return m_data.companyId; };
    context.userId = [this] { return sessionUserId(); };
    context.isOwner = [this] { return isOwner(); };
    context.canViewPrices = [this] { return isOwner() || m_data.canViewPrices; };
    context.canEditOrders = [this] { return isOwner() || m_data.canEditOrders; };
    context.orders = [this] { return m_data.orders; };
    context.save = [this] { return saveLocalData(); };
    context.publicWebUrl = QString::fromUtf8(build::publicWebUrl);
    m_productionWorkspace = std::make_unique<ProductionStore>(std::move(context));
    // A first use after the store was disposed comes too late for disposeResources(), so the new
    // sub-store is disposed here at once.
    if (isDisposed())
        m_productionWorkspace->dispose();
}

// canRead and canEdit pass on the combined rules, company check included, whereas the production
// store gets the single rights and the company separately.
void AppStore::createInstallationStore()
{
    InstallationStore::Context context;
    context.backend = m_backend;
    context.companyId = [this] { return m_data.companyId; };
    context.userId = [this] { return sessionUserId(); };
    context.canRead = [this] { return canAccessInternalProduction(); };
    context.canEdit = [this] { return canEditInternalProduction(); };
    context.orders = [this] { return m_data.orders; };
    context.save = [this] { return saveLocalData(); };
    m_installationsWorkspace = std::make_unique<InstallationStore>(std::move(context));
    if (isDisposed())
        m_installationsWorkspace->dispose();
}

// ---- timer and authentication events --------------------------------------------------------------------------

void AppStore::startAutoRefresh()
{
    // A timer made after disposal would miss the cleanup in disposeResources().
    if (isDisposed())
        return;
    if (m_refreshTimer) {
        m_refreshTimer->stop();
        delete m_refreshTimer;
    }
    m_refreshTimer = new QTimer(this);
    // setRefreshIntervalMs() only stores the period; it takes effect here, at the next start. The
    // first tick comes one full period later, so 20000 means after 20 seconds.
    m_refreshTimer->setInterval(m_refreshIntervalMs);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { onRefreshTick(); });
    m_refreshTimer->start();
}

bool AppStore::isAutoRefreshActive() const { return m_refreshTimer && m_refreshTimer->isActive(); }

bool AppStore::onRefreshTick()
{
    // A refused tick is not made up for; the next chance is the next tick.
    if (isDisposed() || !hasSession() || m_refreshing || m_actionBusy)
        return false;
    // The handler only logs, and the client redacts the text first.
    startDetached(refreshAll(), this, [this](std::exception_ptr error) {
        const QString text = actionErrorMessage(error);
        qCWarning(lcStore).noquote() << "Refresh failed:" << (m_backend ? m_backend->redact(text) : text);
    });
    return true;
}

// ---- action runner ----------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::runAction(std::function<QCoro::Task<void>()> action)
{
    // The old error and notice are cleared before the first notify(), so listeners never see the
    // new action busy beside the last one's message.
    m_actionBusy = true;
    m_actionError.reset();
    m_actionNotice.reset();
    notify();

    std::exception_ptr failure;
    try {
        // action() is called inside the try, so a throw before it has returned its task is caught
        // too.
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        m_actionBusy = false;
        notify();
        co_return std::nullopt;
    }

    QString message;
    // Building the message can throw as well. The outer handler then lowers the busy flag before
    // passing the exception on; otherwise it would stay up and block every refresh tick.
    try {
        message = actionErrorMessage(failure);
        try {
            // Rethrown to get at the exception object for the log line. Something not derived from
            // std::exception falls to the empty handler: no log line, but its message is still
            // reported.
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            if (const std::optional<QString> line = actionErrorLogLine(error)) {
                // Error texts may quote a request; the client's redaction takes out the key and every token.
                qCDebug(lcStore).noquote() << (m_backend ? m_backend->redact(*line) : *line);
            }
        } catch (...) {
        }
    } catch (...) {
        m_actionBusy = false;
        notify();
        throw;
    }
    // Set together with the flag before notify(), so listeners find the action ended and its
    // message in one step.
    m_actionError = message;
    m_actionBusy = false;
    notify();
    co_return message;
}

// ---- device settings and statistics layout ---------------------------------------------------------------------

QCoro::Task<void> AppStore::setNotificationsEnabled(bool enabled)
{
    // Changed in memory before the save; if the write fails, the caller gets the error and the new
    // value stays in memory.
    m_data.notificationsEnabled = enabled;
    QCoro::Task<void> save = saveLocalData();
    co_await std::move(save);
}

void AppStore::rememberSentNotificationKey(const QString& key)
{
    rememberNotificationKey(m_data.sentNotificationKeys, key);
}

// Without a company the key is "_local". Once a company is selected its own entry is read, and the
// "_local" one stays untouched.
QString AppStore::statisticsLayoutKey() const { return m_data.companyId.value_or(QStringLiteral("_local")); }

// A key with no stored layout gives a default StatisticsLayout and adds nothing to the map.
StatisticsLayout AppStore::statisticsLayout() const { return m_data.statisticsByCompany.value(statisticsLayoutKey()); }

} // namespace tinctoria
