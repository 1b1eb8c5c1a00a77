// The store's side of the local data file: the snapshot written after every change and the load at start.
#include "store/AppStore.h"

#include "store/InstallationStore.h"
#include "store/ProductionStore.h"
#include "sync/AtomicJsonFile.h"
#include "sync/FileError.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QLoggingCategory>
#include <QPointer>

#include <functional>

namespace tinctoria {

Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace {

template<typename Record>
Json recordList(const QList<Record>& records)
{
    Json list = Json::array();
    for (const Record& record : records)
        list.push_back(record.toJson());
    return list;
}

// Reads one key at a time so that one bad value costs only that value: the field keeps its default, and the
// problem is noted so the file it came from can be kept before a save replaces it.
class KeyReader {
public:
    KeyReader(const Json& data, QStringList& problems)
        : m_data(data)
        , m_problems(problems)
    {
    }

    // Calls `apply` with the value when it is present and not null; a throw from `apply` is a skipped key.
    void read(const char* key, const std::function<void(const Json&)>& apply)
    {
        const auto it = m_data.find(key);
        if (it == m_data.end() || it->is_null())
            return;
        try {
            apply(*it);
        } catch (const std::exception& error) {
            note(QString::fromLatin1(key), error);
        }
    }

    void readString(const char* key, QString& field)
    {
        read(key, [&](const Json& value) {
            if (!value.is_string())
                throw FormatError(QStringLiteral("oczekiwano tekstu"));
            field = json::qstr(value.get<std::string>());
        });
    }

    void readNullableString(const char* key, std::optional<QString>& field)
    {
        read(key, [&](const Json& value) {
            if (!value.is_string())
                throw FormatError(QStringLiteral("oczekiwano tekstu"));
            field = json::qstr(value.get<std::string>());
        });
    }

    void readBool(const char* key, bool& field)
    {
        read(key, [&](const Json& value) {
            if (!value.is_boolean())
                throw FormatError(QStringLiteral("oczekiwano wartości logicznej"));
            field = value.get<bool>();
        });
    }

    void readNumber(const char* key, double& field)
    {
        read(key, [&](const Json& value) {
            if (!value.is_number())
                throw FormatError(QStringLiteral("oczekiwano liczby"));
            field = value.get<double>();
        });
    }

    // Each element on its own: a bad element is left out, the others stay in file order.
    void readList(const char* key, const std::function<void(const Json&)>& add)
    {
        read(key, [&](const Json& value) {
            if (!value.is_array())
                throw FormatError(QStringLiteral("oczekiwano listy"));
            qsizetype index = 0;
            for (const Json& element : value) {
                try {
                    add(element);
                } catch (const std::exception& error) {
                    note(QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(index), error);
                }
                ++index;
            }
        });
    }

    template<typename Record>
    void readRecords(const char* key, QList<Record>& list, Record (*reader)(const Json&))
    {
        readList(key, [&](const Json& element) { list.append(reader(json::requireMap(element, key))); });
    }

private:
    void note(const QString& where, const std::exception& error)
    {
        const auto* appError = dynamic_cast<const AppError*>(&error);
        m_problems.append(where + QStringLiteral(": ")
                          + (appError ? appError->text() : QString::fromUtf8(error.what())));
    }

    const Json& m_data;
    QStringList& m_problems;
};

// Encodes the snapshot and writes it on a worker thread: for a workshop of a few thousand orders the encoding and
// the write (with its ".previous" copy and the flushes to disk) take longer than a frame, and a save follows every
// change. The snapshot itself is taken on the caller's thread when the save is requested.
QFuture<void> encodeAndWriteInBackground(QString path, std::function<QByteArray()> encode)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path = std::move(path), encode = std::move(encode)]() {
        try {
            writeJsonFileAtomicallyNow(path, encode());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

// Not a coroutine on purpose: the write action is built and handed to the chain here, so no lambda with captured
// data lives in a coroutine frame (GCC 12 mishandles that and frees the captured data twice).
QCoro::Task<void> queueWrite(TaskChain& chain, const QString& path, std::function<QByteArray()> encode)
{
    return chain.run([path, encode = std::move(encode)]() -> QCoro::Task<void> {
        return [](QFuture<void> written) -> QCoro::Task<void> { co_await written; }(
                   encodeAndWriteInBackground(path, encode));
    });
}

QCoro::Task<void> nothingToSave()
{
    co_return;
}

QCoro::Task<void> notifyWhenWritten(QCoro::Task<void> write, QPointer<AppStore> store)
{
    co_await std::move(write);
    if (store && !store->isDisposed())
        store->notify();
}

} // namespace

// Plain copies: Qt's containers and texts share their data between threads safely until one side changes them.
struct AppStore::SavedState {
    Json installationsWorkspace;
    Json productionWorkspace;
    QString savedLoginEmail;
    bool rememberLogin;
    bool pendingTermsAcceptance;
    bool pendingPrivacyAcceptance;
    bool pendingProductUpdates;
    QString legalAcceptedTermsVersion;
    QString legalAcceptedPrivacyVersion;
    bool productUpdatesConsent;
    QString readySmsTemplate;
    std::optional<QString> companyId;
    std::optional<QString> companyName;
    double powderKgPerM2;
    double powderKgPerWheel;
    OrderFormPreferences orderFormPreferences;
    MenuPreferences menuPreferences;
    QMap<QString, StatisticsLayout> statisticsByCompany;
    QString memberUserId;
    QList<OrderTemplate> orderTemplates;
    QList<OrderAssignment> orderAssignments;
    QList<OrderAssignee> orderAssignees;
    QMap<QString, OrderWorkspace> orderWorkspace;
    OrderReleaseRequirements orderReleasePolicy;
    double companyFuelCostPerM2;
    double companyLaborCostPerM2;
    QString memberRole;
    QString memberDisplayName;
    bool canViewStatistics;
    bool canViewPrices;
    bool canManageCustomers;
    bool canManageInventory;
    bool canEditOrders;
    bool canManageInternalProduction;
    bool canManageEmployees;
    bool notificationsEnabled;
    QStringList sentNotificationKeys;
    QList<PendingOperation> pendingOperations;
    QList<Customer> customers;
    QList<Order> orders;
    QList<Powder> powders;
    QList<PaintSupplier> paintSuppliers;
    QList<WorkshopSupplier> workshopSuppliers;
    QList<PowderPurchaseOrder> powderPurchaseOrders;
    QList<Applicator> applicators;
    QList<CoatingRecord> coatingRecords;
};

std::shared_ptr<const AppStore::SavedState> AppStore::savedState()
{
    auto state = std::make_shared<SavedState>();
    state->installationsWorkspace = installationsWorkspace().toJson();
    state->productionWorkspace = productionWorkspace().toJson();
    state->savedLoginEmail = m_savedLoginEmail;
    state->rememberLogin = m_rememberLogin;
    state->pendingTermsAcceptance = m_pendingTermsAcceptance;
    state->pendingPrivacyAcceptance = m_pendingPrivacyAcceptance;
    state->pendingProductUpdates = m_pendingProductUpdates;
    state->legalAcceptedTermsVersion = m_legalAcceptedTermsVersion;
    state->legalAcceptedPrivacyVersion = m_legalAcceptedPrivacyVersion;
    state->productUpdatesConsent = m_productUpdatesConsent;
    state->readySmsTemplate = m_readySmsTemplate;
    state->companyId = m_companyId;
    state->companyName = m_companyName;
    state->powderKgPerM2 = m_powderKgPerM2;
    state->powderKgPerWheel = m_powderKgPerWheel;
    state->orderFormPreferences = m_orderFormPreferences;
    state->menuPreferences = m_menuPreferences;
    state->statisticsByCompany = m_statisticsByCompany;
    state->memberUserId = m_memberUserId;
    state->orderTemplates = m_orderTemplates;
    state->orderAssignments = m_orderAssignments;
    state->orderAssignees = m_orderAssignees;
    state->orderWorkspace = m_orderWorkspace;
    state->orderReleasePolicy = m_orderReleasePolicy;
    state->companyFuelCostPerM2 = m_companyFuelCostPerM2;
    state->companyLaborCostPerM2 = m_companyLaborCostPerM2;
    state->memberRole = m_memberRole;
    state->memberDisplayName = m_memberDisplayName;
    state->canViewStatistics = m_canViewStatistics;
    state->canViewPrices = m_canViewPrices;
    state->canManageCustomers = m_canManageCustomers;
    state->canManageInventory = m_canManageInventory;
    state->canEditOrders = m_canEditOrders;
    state->canManageInternalProduction = m_canManageInternalProduction;
    state->canManageEmployees = m_canManageEmployees;
    state->notificationsEnabled = m_notificationsEnabled;
    state->sentNotificationKeys = m_sentNotificationKeys;
    state->pendingOperations = m_pendingOperations;
    state->customers = m_customers;
    state->orders = m_orders;
    state->powders = m_powders;
    state->paintSuppliers = m_paintSuppliers;
    state->workshopSuppliers = m_workshopSuppliers;
    state->powderPurchaseOrders = m_powderPurchaseOrders;
    state->applicators = m_applicators;
    state->coatingRecords = m_coatingRecords;
    return state;
}

Json AppStore::toLocalData(const SavedState& state)
{
    Json data = Json::object();
    data["installationsWorkspace"] = state.installationsWorkspace;
    data["productionWorkspace"] = state.productionWorkspace;
    data["savedLoginEmail"] = json::value(state.savedLoginEmail);
    data["rememberLogin"] = state.rememberLogin;
    data["pendingTermsAcceptance"] = state.pendingTermsAcceptance;
    data["pendingPrivacyAcceptance"] = state.pendingPrivacyAcceptance;
    data["pendingProductUpdates"] = state.pendingProductUpdates;
    data["legalAcceptedTermsVersion"] = json::value(state.legalAcceptedTermsVersion);
    data["legalAcceptedPrivacyVersion"] = json::value(state.legalAcceptedPrivacyVersion);
    data["productUpdatesConsent"] = state.productUpdatesConsent;
    data["readySmsTemplate"] = json::value(state.readySmsTemplate);
    data["companyId"] = json::value(state.companyId);
    data["companyName"] = json::value(state.companyName);
    data["powderKgPerM2"] = state.powderKgPerM2;
    data["powderKgPerWheel"] = state.powderKgPerWheel;
    data["orderFormPreferences"] = state.orderFormPreferences.toJson();
    data["menuPreferences"] = state.menuPreferences.toJson();
    Json layouts = Json::object();
    for (auto it = state.statisticsByCompany.cbegin(); it != state.statisticsByCompany.cend(); ++it)
        layouts[json::utf8(it.key())] = it.value().toJson();
    data["statisticsByCompany"] = std::move(layouts);
    data["memberUserId"] = json::value(state.memberUserId);
    data["orderTemplates"] = recordList(state.orderTemplates);
    data["orderAssignments"] = recordList(state.orderAssignments);
    data["orderAssignees"] = recordList(state.orderAssignees);
    Json workspaces = Json::array();
    for (const OrderWorkspace& workspace : state.orderWorkspace)
        workspaces.push_back(workspace.toJson());
    data["orderWorkspace"] = std::move(workspaces);
    data["orderReleasePolicy"] = state.orderReleasePolicy.toJson();
    data["companyFuelCostPerM2"] = state.companyFuelCostPerM2;
    data["companyLaborCostPerM2"] = state.companyLaborCostPerM2;
    data["memberRole"] = json::value(state.memberRole);
    data["memberDisplayName"] = json::value(state.memberDisplayName);
    data["canViewStatistics"] = state.canViewStatistics;
    data["canViewPrices"] = state.canViewPrices;
    data["canManageCustomers"] = state.canManageCustomers;
    data["canManageInventory"] = state.canManageInventory;
    data["canEditOrders"] = state.canEditOrders;
    data["canManageInternalProduction"] = state.canManageInternalProduction;
    data["canManageEmployees"] = state.canManageEmployees;
    data["notificationsEnabled"] = state.notificationsEnabled;
    data["sentNotificationKeys"] = json::value(state.sentNotificationKeys);
    data["pendingOperations"] = recordList(state.pendingOperations);
    data["customers"] = recordList(state.customers);
    data["orders"] = recordList(state.orders);
    data["powders"] = recordList(state.powders);
    data["paintSuppliers"] = recordList(state.paintSuppliers);
    data["workshopSuppliers"] = recordList(state.workshopSuppliers);
    data["powderPurchaseOrders"] = recordList(state.powderPurchaseOrders);
    data["applicators"] = recordList(state.applicators);
    data["coatingRecords"] = recordList(state.coatingRecords);
    return data;
}

Json AppStore::localDataSnapshot()
{
    return toLocalData(*savedState());
}

QCoro::Task<void> AppStore::saveLocalData()
{
    if (m_disposed)
        return nothingToSave();
    // The snapshot is taken now, so a save that waits behind another still writes the state of its own request.
    // Turning it into JSON text is left to the worker thread together with the write.
    std::function<QByteArray()> encode = [state = savedState()]() { return json::dump(toLocalData(*state)); };
    return notifyWhenWritten(queueWrite(m_saveChain, m_dataFile, std::move(encode)), QPointer<AppStore>(this));
}

QCoro::Task<void> AppStore::saveLocalDataCatching(std::exception_ptr& failure)
{
    failure = nullptr;
    try {
        co_await saveLocalData();
    } catch (...) {
        failure = std::current_exception();
    }
}

QCoro::Task<void> AppStore::loadLocalData()
{
    m_loadProblems.clear();
    m_preservedDamagedFile.reset();

    // The two candidates are read here one by one (rather than through the shared fallback reader) because the
    // store must know which one it used: that is the one to keep when parts of it cannot be read.
    QString source = m_dataFile;
    std::optional<Json> data = readJsonObjectFile(m_dataFile);
    const bool mainDamaged = !data && QFileInfo::exists(m_dataFile);
    if (!data) {
        source = previousSiblingPath(m_dataFile);
        data = readJsonObjectFile(source);
    }
    if (mainDamaged)
        m_loadProblems.append(QStringLiteral("%1: plik nie zawiera obiektu JSON").arg(m_dataFile));

    const qsizetype problemsBefore = m_loadProblems.size();
    if (data)
        readLocalData(*data);
    const bool partsSkipped = m_loadProblems.size() > problemsBefore;

    // Whatever could not be read is kept beside the data file before the next save overwrites it.
    auto preserve = [this](const QString& path) {
        try {
            if (const std::optional<QString> copy = preserveDamagedFile(path)) {
                if (!m_preservedDamagedFile)
                    m_preservedDamagedFile = copy;
                qCWarning(lcStore).noquote() << "Kept the unreadable data file as" << *copy;
            }
        } catch (const std::exception& error) {
            qCWarning(lcStore).noquote() << "Could not keep the unreadable data file:" << error.what();
        }
    };
    if (mainDamaged)
        preserve(m_dataFile);
    if (partsSkipped)
        preserve(source);
    for (const QString& problem : std::as_const(m_loadProblems))
        qCWarning(lcStore).noquote() << "Skipped while loading the data file:" << problem;

    if (data)
        notify();
    co_return;
}

void AppStore::readLocalData(const Json& data)
{
    KeyReader reader(data, m_loadProblems);

    reader.readString("savedLoginEmail", m_savedLoginEmail);
    reader.readBool("rememberLogin", m_rememberLogin);
    reader.readBool("pendingTermsAcceptance", m_pendingTermsAcceptance);
    reader.readBool("pendingPrivacyAcceptance", m_pendingPrivacyAcceptance);
    reader.readBool("pendingProductUpdates", m_pendingProductUpdates);
    reader.readString("legalAcceptedTermsVersion", m_legalAcceptedTermsVersion);
    reader.readString("legalAcceptedPrivacyVersion", m_legalAcceptedPrivacyVersion);
    reader.readBool("productUpdatesConsent", m_productUpdatesConsent);
    reader.readString("readySmsTemplate", m_readySmsTemplate);
    reader.readNullableString("companyId", m_companyId);
    reader.readNullableString("companyName", m_companyName);
    reader.readNumber("powderKgPerM2", m_powderKgPerM2);
    reader.readNumber("powderKgPerWheel", m_powderKgPerWheel);
    // These two readers take any value and fall back to their own defaults.
    if (const auto it = data.find("orderFormPreferences"); it != data.end())
        m_orderFormPreferences = OrderFormPreferences::fromJson(*it);
    if (const auto it = data.find("menuPreferences"); it != data.end())
        m_menuPreferences = MenuPreferences::fromJson(*it);
    if (const auto it = data.find("statisticsByCompany"); it != data.end() && it->is_object()) {
        for (auto entry = it->begin(); entry != it->end(); ++entry)
            m_statisticsByCompany.insert(json::qstr(entry.key()), StatisticsLayout::fromJson(entry.value()));
    }
    reader.readString("memberUserId", m_memberUserId);
    reader.readList("orderWorkspace", [this](const Json& element) {
        OrderWorkspace workspace = OrderWorkspace::fromRow(json::requireMap(element, "orderWorkspace"));
        m_orderWorkspace.insert(workspace.orderId, std::move(workspace));
    });
    reader.read("orderReleasePolicy", [this](const Json& value) {
        if (!value.is_object())
            throw FormatError(QStringLiteral("oczekiwano obiektu"));
        m_orderReleasePolicy = OrderReleaseRequirements::fromJson(value);
    });
    reader.readRecords("orderTemplates", m_orderTemplates, &OrderTemplate::fromRow);
    reader.readRecords("orderAssignments", m_orderAssignments, &OrderAssignment::fromRow);
    reader.readRecords("orderAssignees", m_orderAssignees, &OrderAssignee::fromJson);
    reader.readNumber("companyFuelCostPerM2", m_companyFuelCostPerM2);
    m_companyLaborCostPerM2 = 0.0;
    reader.readString("memberRole", m_memberRole);
    reader.readString("memberDisplayName", m_memberDisplayName);
    reader.readBool("canViewStatistics", m_canViewStatistics);
    reader.readBool("canViewPrices", m_canViewPrices);
    reader.readBool("canManageCustomers", m_canManageCustomers);
    reader.readBool("canManageInventory", m_canManageInventory);
    reader.readBool("canEditOrders", m_canEditOrders);
    reader.readBool("canManageInternalProduction", m_canManageInternalProduction);
    reader.readBool("canManageEmployees", m_canManageEmployees);
    reader.readBool("notificationsEnabled", m_notificationsEnabled);
    reader.readList("sentNotificationKeys", [this](const Json& element) {
        if (!element.is_string())
            throw FormatError(QStringLiteral("oczekiwano tekstu"));
        rememberSentNotificationKey(json::qstr(element.get<std::string>()));
    });
    reader.readRecords("pendingOperations", m_pendingOperations, &PendingOperation::fromJson);
    reader.readRecords("customers", m_customers, &Customer::fromJson);
    reader.readRecords("orders", m_orders, &Order::fromJson);
    reader.readRecords("powders", m_powders, &Powder::fromJson);
    reader.readRecords("paintSuppliers", m_paintSuppliers, &PaintSupplier::fromJson);
    reader.readRecords("workshopSuppliers", m_workshopSuppliers, &WorkshopSupplier::fromJson);
    reader.readRecords("powderPurchaseOrders", m_powderPurchaseOrders, &PowderPurchaseOrder::fromJson);
    reader.readRecords("applicators", m_applicators, &Applicator::fromJson);
    reader.readRecords("coatingRecords", m_coatingRecords, &CoatingRecord::fromJson);
    // Reading them creates the sub-stores, as every later save would.
    reader.read("productionWorkspace", [this](const Json& value) {
        if (!value.is_object())
            throw FormatError(QStringLiteral("oczekiwano obiektu"));
        productionWorkspace().restoreFromJson(value);
    });
    reader.read("installationsWorkspace", [this](const Json& value) {
        if (!value.is_object())
            throw FormatError(QStringLiteral("oczekiwano obiektu"));
        installationsWorkspace().restoreFromJson(value);
    });
    productionWorkspace();
    installationsWorkspace();
}

} // namespace tinctoria
