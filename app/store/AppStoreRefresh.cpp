// The full refresh: sends what waits in the queue, then pulls the member's whole view of the workshop.

#include "store/AppStore.h"

#include "store/InstallationStore.h"
#include "store/ProductionStore.h"
#include "backend/BackendClient.h"
#include "base/Errors.h"
#include "backend/NetworkErrors.h"
#include "backend/RestQuery.h"
#include "base/StartDetached.h"
#include "backend/StorageClient.h"
#include "base/Clock.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

// Requests are started into named tasks before they are awaited: GCC 12 mishandles temporaries with destructors
// inside a co_await expression (they may be destroyed twice), and the query builders are such temporaries.

namespace tinctoria {

namespace {

Q_LOGGING_CATEGORY(lcRefresh, "tinctoria.store.refresh")

const QString membershipColumns = QStringLiteral(
    "company_id,role,can_view_statistics,can_view_prices,can_manage_customers,can_manage_inventory,can_edit_orders,"
    "can_manage_internal_production,display_name,can_manage_employees,companies(*)");

// A missing key reads like a null one.
Json field(const Json& map, const char* key)
{
    const auto it = map.find(key);
    return it == map.end() ? Json() : *it;
}

// Rows of a list answer, each a map; anything else fails the refresh.
QList<Json> rowList(const Json& answer, const QString& what)
{
    if (!answer.is_array())
        throw FormatError(what + QStringLiteral(": odpowiedź nie jest listą wierszy"));
    QList<Json> rows;
    rows.reserve(qsizetype(answer.size()));
    for (const Json& row : answer) {
        if (!row.is_object())
            throw FormatError(what + QStringLiteral(": wiersz nie jest obiektem JSON"));
        rows.append(row);
    }
    return rows;
}

// Reads every row or none: one unreadable row fails the whole list, and the message says which list it was in so
// the log tells where the refresh stopped.
template <typename Record> QList<Record> readRecords(const QList<Json>& rows, const QString& what)
{
    QList<Record> records;
    records.reserve(rows.size());
    for (const Json& row : rows) {
        try {
            records.append(Record::fromRow(row));
        } catch (const FormatError& error) {
            throw FormatError(what + QStringLiteral(": ") + error.message());
        }
    }
    return records;
}

// Sorted by the text form of one column, code-unit order, rows with equal keys keeping the server's order.
void sortByText(QList<Json>& rows, const char* column)
{
    QList<std::pair<QString, Json>> keyed;
    keyed.reserve(rows.size());
    for (Json& row : rows)
        keyed.append({json::textForm(field(row, column)), std::move(row)});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    rows.clear();
    for (auto& entry : keyed)
        rows.append(std::move(entry.second));
}

// Waits for a task that was started together with others; its failure is kept (the first one wins) so that every
// read of the group has finished before the group fails.
template <typename T> QCoro::Task<T> settle(QCoro::Task<T>& task, std::exception_ptr& firstFailure)
{
    try {
        co_return co_await task;
    } catch (...) {
        if (!firstFailure)
            firstFailure = std::current_exception();
    }
    co_return T{};
}

// The company row embedded in the membership read, read whole before any field of the store changes.
struct CompanyFields {
    MenuPreferences menu;
    OrderFormPreferences orderForm;
    std::optional<QString> name;
    QString taxId, address, phone, email;
    double vatRate = 23.0;
    double powderKgPerWheel = 0.0;
    double powderKgPerM2 = 0.25;
    double fuelCostPerM2 = 0.0;
    QString currency, areaUnit, weightUnit, logoPath;
};

CompanyFields readCompany(const Json& company)
{
    CompanyFields fields;
    fields.menu = MenuPreferences::fromJson(field(company, "menu_preferences"));
    fields.orderForm = OrderFormPreferences::fromJson(field(company, "order_form_preferences"));
    const Json name = field(company, "name");
    if (name.is_string())
        fields.name = json::qstr(name.get<std::string>());
    fields.taxId = json::optString(company, "tax_id");
    fields.address = json::optString(company, "address");
    fields.phone = json::optString(company, "phone");
    fields.email = json::optString(company, "email");
    fields.vatRate = json::optNumber(company, "vat_rate", 23.0);
    fields.powderKgPerWheel = json::optNumber(company, "powder_kg_per_wheel", 0.0);
    fields.powderKgPerM2 = json::optNumber(company, "powder_kg_per_m2", 0.25);
    fields.fuelCostPerM2 = json::optNumber(company, "fuel_cost_per_m2", 0.0);
    fields.currency = json::optString(company, "currency", QStringLiteral("PLN"));
    fields.areaUnit = json::optString(company, "area_unit", QStringLiteral("m²"));
    fields.weightUnit = json::optString(company, "weight_unit", QStringLiteral("kg"));
    fields.logoPath = json::optString(company, "logo_path");
    return fields;
}

} // namespace

const QString AppStore::syncOfflineStatus =
    QStringLiteral("Brak połączenia. Zmiany pozostają zapisane na urządzeniu i oczekują na synchronizację.");
const QString AppStore::syncFailedStatus =
    QStringLiteral("Nie udało się zsynchronizować danych. Dane lokalne i kolejkę zmian zachowano.");

QString AppStore::syncRefusedStatus(const QString& serverMessage)
{
    return QStringLiteral("Serwer nie przyjął oczekującej zmiany: ") + serverMessage +
           QStringLiteral(". Dane lokalne zachowano. Sprawdź uprawnienia lub poprawność danych przed ponowieniem.");
}

QCoro::Task<void> AppStore::refreshAll()
{
    // A request during a running refresh is dropped; the running one sees what the request would have.
    if (m_disposed || !hasSession() || m_refreshing)
        co_return;
    m_refreshing = true;

    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    try {
        co_await pullWorkshop();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure && !m_disposed)
        reportRefreshFailure(failure);

    m_refreshReading = false;
    m_refreshing = false;
    notify();
    if (m_disposed)
        co_return;
    if (m_refreshAgain || m_realtimeFollowUp) {
        m_refreshAgain = false;
        m_realtimeFollowUp = false;
        startDetached(refreshAll(), this, [](std::exception_ptr error) {
            // refreshAll turns its failures into the sync status; only a failure of that reporting lands here.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& failure) {
                qCWarning(lcRefresh).noquote() << "Refresh rerun failed:" << errorText(failure);
            } catch (...) {
                qCWarning(lcRefresh) << "Refresh rerun failed";
            }
        });
    }
}

QCoro::Task<void> AppStore::pullWorkshop()
{
    QPointer<AppStore> self(this);

    // Local changes the backend has not received yet go first: a pull must never overwrite them.
    if (!m_pendingOperations.isEmpty()) {
        co_await flushPendingOperations();
        if (!self || m_disposed || !m_pendingOperations.isEmpty())
            co_return;
    }

    const qint64 counterBeforeReads = m_changeCounter;
    m_refreshReading = true;

    // Accountant companies are optional: without them the member's own workshop still refreshes.
    {
        const QString function = QStringLiteral("invoice_accountant_companies");
        QList<Json> companies;
        bool readOk = true;
        try {
            auto call = m_backend->rpc(function);
            const Json answer = co_await std::move(call);
            if (!self)
                co_return;
            companies = rowList(answer, function);
        } catch (...) {
            readOk = false;
        }
        if (!self)
            co_return;
        m_accountantCompanies = readOk ? companies : QList<Json>();
        if (m_disposed)
            co_return;
    }

    const QString userId = currentUserId();
    auto membershipRead = m_backend->from(QStringLiteral("company_members"))
                              .select(membershipColumns)
                              .eq(QStringLiteral("user_id"), userId)
                              .limit(1)
                              .maybeSingle();
    const std::optional<Json> membership = co_await std::move(membershipRead);
    if (!self || m_disposed)
        co_return;

    if (!membership) {
        // Role, rights and lists stay; the router shows the screens of a user without a company.
        if (m_realtimeChannel)
            leaveRealtimeChannel();
        m_companyId.reset();
        m_companyName.reset();
        notify();
        co_return;
    }

    // Everything of the row is read before the store changes, so a malformed row changes nothing.
    const Json& row = json::requireMap(*membership, "company_members");
    const QString companyId = json::requireString(row, "company_id");
    const Json companyRow = field(row, "companies");
    std::optional<CompanyFields> company;
    if (companyRow.is_object())
        company = readCompany(companyRow);
    const QString role = json::optString(row, "role", QStringLiteral("worker"));
    const QString displayName = json::optString(row, "display_name").trimmed();
    const bool owner = role == QLatin1StringView("owner");
    const auto flag = [&](const char* column, bool fallback) { return owner || json::optBool(row, column, fallback); };
    const bool viewStatistics = flag("can_view_statistics", false);
    const bool viewPrices = flag("can_view_prices", false);
    const bool manageCustomers = flag("can_manage_customers", true);
    const bool manageInventory = flag("can_manage_inventory", false);
    const bool editOrders = flag("can_edit_orders", true);
    const bool manageInternal = flag("can_manage_internal_production", false);
    const bool manageEmployees = flag("can_manage_employees", false);

    // The channel listens to one company; after a switch the next successful refresh opens the new one.
    if (m_realtimeChannel && m_realtimeCompanyId != companyId)
        leaveRealtimeChannel();
    m_companyId = companyId;
    m_memberRole = role;
    m_memberUserId = userId;
    m_memberDisplayName = displayName;
    m_canViewStatistics = viewStatistics;
    m_canViewPrices = viewPrices;
    m_canManageCustomers = manageCustomers;
    m_canManageInventory = manageInventory;
    m_canEditOrders = editOrders;
    m_canManageInternalProduction = manageInternal;
    m_canManageEmployees = manageEmployees;

    if (company) {
        m_menuPreferences = company->menu;
        m_orderFormPreferences = company->orderForm;
        m_companyName = company->name;
        m_companyTaxId = company->taxId;
        m_companyAddress = company->address;
        m_companyPhone = company->phone;
        m_companyEmail = company->email;
        m_vatRate = company->vatRate;
        m_powderKgPerWheel = company->powderKgPerWheel;
        m_powderKgPerM2 = company->powderKgPerM2;
        m_companyFuelCostPerM2 = company->fuelCostPerM2;
        m_companyLaborCostPerM2 = 0.0;
        m_currency = company->currency;
        m_areaUnit = company->areaUnit;
        m_weightUnit = company->weightUnit;
        m_logoPath = company->logoPath;
        if (m_logoPath.isEmpty()) {
            m_logoUrl.clear();
        } else {
            const QString bucket = QStringLiteral("company-assets");
            const QString path = m_logoPath;
            auto linkRequest = m_backend->storage().createSignedUrl(bucket, path, 3600);
            const QString link = co_await std::move(linkRequest);
            if (!self || m_disposed)
                co_return;
            m_logoUrl = link;
        }
    }

    // The eleven reads run together; the group fails only after all of them have finished.
    const QString companyColumn = QStringLiteral("company_id");
    const QString customersName = QStringLiteral("customers");
    const QString ordersName = QStringLiteral("orders");
    const QString powdersName = QStringLiteral("powders");
    auto customersRead = readCompanyRecords(customersName);
    auto ordersRead = readCompanyRecords(ordersName);
    auto powdersRead = readCompanyRecords(powdersName);
    auto applicatorsRead = m_backend->from(QStringLiteral("applicators"))
                               .select()
                               .eq(companyColumn, companyId)
                               .order(QStringLiteral("name"), true)
                               .execute();
    auto coatingRead = m_backend->from(QStringLiteral("coating_runs"))
                           .select(QStringLiteral("order_id,created_at,area_m2,powder_used_kg"))
                           .eq(companyColumn, companyId)
                           .order(QStringLiteral("created_at"))
                           .execute();
    auto legalRead = m_backend->from(QStringLiteral("legal_acceptances"))
                         .select()
                         .eq(QStringLiteral("user_id"), userId)
                         .maybeSingle();
    auto paintSuppliersRead = m_backend->from(QStringLiteral("paint_suppliers"))
                                  .select()
                                  .eq(companyColumn, companyId)
                                  .order(QStringLiteral("name"), true)
                                  .execute();
    auto purchaseOrdersRead = m_backend->from(QStringLiteral("powder_purchase_orders"))
                                  .select()
                                  .eq(companyColumn, companyId)
                                  .order(QStringLiteral("created_at"))
                                  .execute();
    auto adsRead = m_backend->from(QStringLiteral("supplier_advertisements"))
                       .select()
                       .order(QStringLiteral("display_order"))
                       .order(QStringLiteral("created_at"))
                       .execute();
    auto workshopSuppliersRead = m_backend->from(QStringLiteral("workshop_suppliers"))
                                     .select()
                                     .eq(companyColumn, companyId)
                                     .order(QStringLiteral("preferred"))
                                     .order(QStringLiteral("name"), true)
                                     .execute();
    auto partnersRead = m_backend->from(QStringLiteral("business_partners"))
                            .select(QStringLiteral("id,name,description,logo_url,website_url"))
                            .eq(QStringLiteral("active"), QStringLiteral("true"))
                            .order(QStringLiteral("display_order"))
                            .order(QStringLiteral("name"))
                            .execute();

    std::exception_ptr readFailure;
    const QList<Json> customerRows = co_await settle(customersRead, readFailure);
    const QList<Json> orderRows = co_await settle(ordersRead, readFailure);
    const QList<Json> powderRows = co_await settle(powdersRead, readFailure);
    const Json applicatorAnswer = co_await settle(applicatorsRead, readFailure);
    const Json coatingAnswer = co_await settle(coatingRead, readFailure);
    const std::optional<Json> legalRow = co_await settle(legalRead, readFailure);
    const Json paintSupplierAnswer = co_await settle(paintSuppliersRead, readFailure);
    const Json purchaseOrderAnswer = co_await settle(purchaseOrdersRead, readFailure);
    const Json adAnswer = co_await settle(adsRead, readFailure);
    const Json workshopSupplierAnswer = co_await settle(workshopSuppliersRead, readFailure);
    const Json partnerAnswer = co_await settle(partnersRead, readFailure);
    if (!self || m_disposed)
        co_return;
    if (readFailure)
        std::rethrow_exception(readFailure);

    // A queued write started or ended while the reads ran: what was read may predate it.
    if (m_changeCounter != counterBeforeReads || !m_pendingOperations.isEmpty()) {
        m_refreshAgain = true;
        co_return;
    }

    // Every row is read before any list is replaced: one unreadable row leaves all lists as they were.
    QList<Customer> customers = readRecords<Customer>(customerRows, customersName);
    QList<Order> orders = readRecords<Order>(orderRows, ordersName);
    QList<Powder> powders = readRecords<Powder>(powderRows, powdersName);
    QList<Applicator> applicators = readRecords<Applicator>(rowList(applicatorAnswer, QStringLiteral("applicators")),
                                                            QStringLiteral("applicators"));
    QList<CoatingRecord> coatingRecords = readRecords<CoatingRecord>(
        rowList(coatingAnswer, QStringLiteral("coating_runs")), QStringLiteral("coating_runs"));
    QList<PaintSupplier> paintSuppliers = readRecords<PaintSupplier>(
        rowList(paintSupplierAnswer, QStringLiteral("paint_suppliers")), QStringLiteral("paint_suppliers"));
    QList<PowderPurchaseOrder> purchaseOrders =
        readRecords<PowderPurchaseOrder>(rowList(purchaseOrderAnswer, QStringLiteral("powder_purchase_orders")),
                                         QStringLiteral("powder_purchase_orders"));
    QList<SupplierAd> ads = readRecords<SupplierAd>(rowList(adAnswer, QStringLiteral("supplier_advertisements")),
                                                    QStringLiteral("supplier_advertisements"));
    QList<WorkshopSupplier> workshopSuppliers = readRecords<WorkshopSupplier>(
        rowList(workshopSupplierAnswer, QStringLiteral("workshop_suppliers")), QStringLiteral("workshop_suppliers"));
    QList<BusinessPartner> partners = readRecords<BusinessPartner>(
        rowList(partnerAnswer, QStringLiteral("business_partners")), QStringLiteral("business_partners"));
    std::optional<QString> termsVersion;
    std::optional<QString> privacyVersion;
    std::optional<bool> productUpdates;
    if (legalRow) {
        const Json& legal = json::requireMap(*legalRow, "legal_acceptances");
        termsVersion = json::optString(legal, "terms_version");
        privacyVersion = json::optString(legal, "privacy_version");
        productUpdates = json::optBool(legal, "optional_product_updates", false);
    }

    m_customers = std::move(customers);
    m_orders = std::move(orders);
    m_powders = std::move(powders);
    m_applicators = std::move(applicators);
    m_coatingRecords = std::move(coatingRecords);
    m_paintSuppliers = std::move(paintSuppliers);
    m_powderPurchaseOrders = std::move(purchaseOrders);
    m_supplierAds = std::move(ads);
    m_workshopSuppliers = std::move(workshopSuppliers);
    m_businessPartners = std::move(partners);
    if (legalRow) {
        m_legalAcceptedTermsVersion = *termsVersion;
        m_legalAcceptedPrivacyVersion = *privacyVersion;
        m_productUpdatesConsent = *productUpdates;
    }

    co_await productionWorkspace().sync();
    if (!self || m_disposed)
        co_return;
    co_await refreshTemplatesAndAssignments();
    if (!self || m_disposed)
        co_return;
    co_await refreshOrderWorkspace();
    if (!self || m_disposed)
        co_return;
    co_await installationsWorkspace().syncExclusive();
    if (!self || m_disposed)
        co_return;
    co_await saveLocalData();
    if (!self || m_disposed)
        co_return;

    startRealtime();
    m_lastSync = Clock::nowLocal();
    m_syncStatus.reset();
    notify();
}

void AppStore::reportRefreshFailure(const std::exception_ptr& failure)
{
    QString detail;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        detail = errorText(error);
        const auto* backendError = dynamic_cast<const BackendError*>(&error);
        if (isNetworkError(error))
            m_syncStatus = syncOfflineStatus;
        else if (backendError && backendError->kind() == BackendErrorKind::Rest)
            m_syncStatus = syncRefusedStatus(backendError->message());
        else
            m_syncStatus = syncFailedStatus;
    } catch (...) {
        detail = QStringLiteral("nieznany błąd");
        m_syncStatus = syncFailedStatus;
    }
    qCDebug(lcRefresh).noquote() << QStringLiteral("Sync error: ") + (m_backend ? m_backend->redact(detail) : detail);
    notify();
}

QCoro::Task<QList<Json>> AppStore::readCompanyRecords(QString resource)
{
    if (!m_companyId)
        throw StateError(QStringLiteral("Brak lakierni do odczytu danych."));
    Json params = Json::object();
    params["target_company_id"] = json::utf8(*m_companyId);
    params["resource"] = json::utf8(resource);
    const QString function = QStringLiteral("read_company_records");
    auto call = m_backend->rpc(function, params);
    const Json answer = co_await std::move(call);
    QList<Json> rows = rowList(answer, resource);
    if (resource == QLatin1StringView("customers"))
        sortByText(rows, "name");
    else if (resource == QLatin1StringView("powders"))
        sortByText(rows, "ral_color");
    co_return rows;
}

QCoro::Task<void> AppStore::refreshTemplatesAndAssignments()
{
    if (m_disposed || !m_companyId)
        co_return;
    QPointer<AppStore> self(this);
    const QString company = *m_companyId;
    const QString companyColumn = QStringLiteral("company_id");
    auto templatesRead = m_backend->from(QStringLiteral("order_templates"))
                             .select()
                             .eq(companyColumn, company)
                             .eq(QStringLiteral("archived"), QStringLiteral("false"))
                             .order(QStringLiteral("name"))
                             .execute();
    auto assignmentsRead = m_backend->from(QStringLiteral("order_assignments"))
                               .select()
                               .eq(companyColumn, company)
                               .order(QStringLiteral("assigned_at"))
                               .execute();
    std::exception_ptr failure;
    const Json templateAnswer = co_await settle(templatesRead, failure);
    const Json assignmentAnswer = co_await settle(assignmentsRead, failure);
    if (!self)
        co_return;
    if (failure)
        std::rethrow_exception(failure);
    if (m_disposed || m_companyId != company)
        co_return;
    QList<OrderTemplate> templates = readRecords<OrderTemplate>(
        rowList(templateAnswer, QStringLiteral("order_templates")), QStringLiteral("order_templates"));
    QList<OrderAssignment> assignments = readRecords<OrderAssignment>(
        rowList(assignmentAnswer, QStringLiteral("order_assignments")), QStringLiteral("order_assignments"));
    m_orderTemplates = std::move(templates);
    m_orderAssignments = std::move(assignments);
}

QCoro::Task<void> AppStore::refreshOrderWorkspace()
{
    if (m_disposed || !m_companyId)
        co_return;
    QPointer<AppStore> self(this);
    const QString company = *m_companyId;
    const QString user = currentUserId();
    const QString companyColumn = QStringLiteral("company_id");
    auto workspaceRead = m_backend->from(QStringLiteral("order_workspace"))
                             .select()
                             .eq(companyColumn, company)
                             .order(QStringLiteral("updated_at"))
                             .execute();
    auto releaseRead =
        m_backend->from(QStringLiteral("order_release_settings")).select().eq(companyColumn, company).maybeSingle();
    std::exception_ptr failure;
    const Json workspaceAnswer = co_await settle(workspaceRead, failure);
    const std::optional<Json> releaseRow = co_await settle(releaseRead, failure);
    if (!self)
        co_return;
    if (failure)
        std::rethrow_exception(failure);
    if (m_disposed || m_companyId != company || currentUserId() != user)
        co_return;
    const QList<OrderWorkspace> workspaces = readRecords<OrderWorkspace>(
        rowList(workspaceAnswer, QStringLiteral("order_workspace")), QStringLiteral("order_workspace"));
    QMap<QString, OrderWorkspace> byOrder;
    for (const OrderWorkspace& workspace : workspaces)
        byOrder.insert(workspace.orderId, workspace);
    m_orderWorkspace = std::move(byOrder);
    m_orderReleasePolicy = OrderReleaseRequirements::fromJson(releaseRow.value_or(Json()));
}

} // namespace tinctoria
