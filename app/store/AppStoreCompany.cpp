// The company, its members and the member's consents. These writes are not queued: they go to the backend at once
// and fail without a connection.

#include "store/AppStore.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "backend/StorageClient.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "store/LegalVersions.h"

#include <QPointer>

namespace tinctoria {

namespace {

// Sends changes of the company row, its members and the member's consents to the backend and
// brings m_data in line where it holds the same facts. An operation that reports a text comes as a
// pair: the outer method hands a Now coroutine and its arguments to runAsAction, and the coroutine
// throws when a precondition or the backend's answer stops it. Profile changes reach m_data
// through refreshAll, consents are set directly and then saved with saveLocalData, and member
// changes touch no held state. A coroutine that uses the store after an await first tests a
// QPointer, because the store may be destroyed meanwhile.
const QString noCompanyText = QStringLiteral("Brak połączenia z lakiernią.");
const QString profileOwnerOnly = QStringLiteral("Tylko właściciel może zmieniać ustawienia lakierni.");
const QString statisticsOwnerOnly = QStringLiteral("Tylko właściciel może zmieniać wygląd statystyk.");
// The server's rules let a change of a member it refuses match no row instead of failing: the owner's row, the
// member's own row, a member of another workshop or one already removed.
const QString memberAccessNotChanged =
    QStringLiteral("Nie zmieniono dostępu: nie możesz zmieniać tego konta albo ta osoba nie należy już do lakierni.");
const QString memberNotRemoved =
    QStringLiteral("Nie usunięto pracownika: nie możesz usunąć tego konta albo ta osoba nie należy już do lakierni.");

// The writes that use this ask for the changed rows with select, so an empty array means that the
// filters and the server's rules matched nothing. An answer that is not an array counts as nothing
// written too.
bool wroteAnyRow(const Json& written) { return written.is_array() && !written.empty(); }

// Compares with '0' to '9' rather than using QChar::isDigit, which also accepts the digits of
// other scripts. "PL 123-456" becomes "123456", and text without digits gives an empty string.
QString digitsOnly(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

QString nowIso() { return Clock::nowUtc().toIso(); }

} // namespace

// ---- the company ---------------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::createCompanyAction(QString name)
{
    return runAsAction(&AppStore::createCompanyNow, std::move(name));
}

// Inserts the row, takes the new company from the answer and then refreshes. The owner is the
// session's user, so the caller cannot create a company for somebody else through this method.
QCoro::Task<void> AppStore::createCompanyNow(QString name)
{
    const QString user = requireSessionUserId();
    Json row = Json::object();
    row["name"] = json::utf8(name.trimmed());
    row["owner_user_id"] = json::utf8(user);
    QPointer<AppStore> self(this);
    // The row is sent without an id, so the insert asks for the created row back: its id is known
    // only from the answer.
    QCoro::Task<std::optional<Json>> insert =
        m_backend->from(QStringLiteral("companies")).insert(std::move(row)).select().single();
    const std::optional<Json> created = co_await std::move(insert);
    if (!self)
        co_return;
    if (!created)
        throw FormatError(QStringLiteral("Serwer nie zwrócił utworzonej lakierni."));
    const Json& company = json::requireMap(*created, "companies");
    // Set before refreshAll, so that the refresh already runs with the new company held. The id is
    // required, while the name may be absent.
    m_data.companyId = json::requireString(company, "id");
    m_data.companyName = json::optString(company, "name");
    QCoro::Task<void> refresh = refreshAll();
    co_await std::move(refresh);
}

QCoro::Task<std::optional<QString>> AppStore::saveCompanyProfile(CompanyProfileEdit profile)
{
    return runAsAction(&AppStore::saveCompanyProfileNow, std::move(profile));
}

// Uploads a new logo first and writes the row that names its path afterwards. A failed upload
// throws before the row is touched, so the row does not come to name a logo that was not stored.
QCoro::Task<void> AppStore::saveCompanyProfileNow(CompanyProfileEdit profile)
{
    if (!m_data.companyId)
        throw StateError(noCompanyText);
    const QString company = *m_data.companyId;
    QPointer<AppStore> self(this);
    // Starts from the held path, so a save without a new logo writes the same path back instead of
    // clearing it.
    QString logoPath = m_data.logoPath;
    // Both parts are needed: the bytes are the content and the extension forms the path. With only
    // one of them given, the logo stays as it is.
    if (profile.logoBytes && profile.logoExtension) {
        // The company id is the folder: id "abc" with extension "png" gives "abc/logo.png".
        const QString path = company + QStringLiteral("/logo.") + *profile.logoExtension;
        StorageUploadOptions options;
        options.cacheControl = QStringLiteral("3600");
        // A second logo with the same extension goes to the same path, so the upload has to be
        // allowed to replace what is there.
        options.upsert = true;
        QCoro::Task<QString> upload =
            m_backend->storage().upload(QStringLiteral("company-assets"), path, *profile.logoBytes, options);
        co_await std::move(upload);
        if (!self)
            co_return;
        logoPath = path;
    }
    Json values = Json::object();
    values["name"] = json::utf8(profile.name.trimmed());
    // Stored without separators: "123-456-32-18" is written as "1234563218".
    values["tax_id"] = json::utf8(digitsOnly(profile.taxId));
    values["address"] = json::utf8(profile.address.trimmed());
    values["phone"] = json::utf8(profile.phone.trimmed());
    values["email"] = json::utf8(profile.email.trimmed());
    values["vat_rate"] = profile.vatRate;
    values["powder_kg_per_m2"] = profile.powderKgPerM2;
    values["powder_kg_per_wheel"] = profile.powderKgPerWheel;
    // These two costs are written as zero on each save, whatever the row held before.
    values["fuel_cost_per_m2"] = 0;
    values["labor_cost_per_m2"] = 0;
    values["currency"] = json::utf8(profile.currency);
    values["area_unit"] = json::utf8(profile.areaUnit);
    values["weight_unit"] = json::utf8(profile.weightUnit);
    values["logo_path"] = json::utf8(logoPath);
    values["updated_at"] = json::utf8(nowIso());
    // The server lets only the owner change the row; anyone else's update matches no row and is no error, so the
    // written rows are asked back to tell the two apart.
    QCoro::Task<Json> update = m_backend->from(QStringLiteral("companies"))
                                   .update(std::move(values))
                                   .eq(QStringLiteral("id"), company)
                                   .select(QStringLiteral("id"))
                                   .execute();
    const Json written = co_await std::move(update);
    if (!self)
        co_return;
    // Thrown before the refresh, so a refused change leaves the held company fields alone.
    if (!wroteAnyRow(written))
        throw StateError(profileOwnerOnly);
    // The held company fields change only through the refresh, which reads them back as the backend keeps them.
    QCoro::Task<void> refresh = refreshAll();
    co_await std::move(refresh);
}

// ---- members
// ---------------------------------------------------------------------------------------------------------

QCoro::Task<QList<Json>> AppStore::listCompanyMembersForManagement()
{
    // Without a company there is nobody to list, so the answer is an empty list, whereas the
    // member writes below throw in the same case.
    if (!m_data.companyId)
        co_return QList<Json>();
    Json params = Json::object();
    params["target_company_id"] = json::utf8(*m_data.companyId);
    QCoro::Task<Json> call = m_backend->rpc(QStringLiteral("list_company_members_for_management"), params);
    // Nothing of the store is used after this await, so no check that it still exists is needed
    // here.
    const Json rows = co_await std::move(call);
    QList<Json> members;
    // An answer that is not an array gives an empty list, and entries that are not objects are
    // dropped, so callers can read fields from each element without testing its kind.
    if (rows.is_array()) {
        for (const Json& row : rows) {
            if (row.is_object())
                members.append(row);
        }
    }
    co_return members;
}

QCoro::Task<std::optional<QString>> AppStore::removeCompanyMember(QString userId)
{
    return runAsAction(&AppStore::removeCompanyMemberNow, std::move(userId));
}

// Filters by company and by user, so only the membership in the held company is removed and the
// person's rows in other companies stay. Nothing held changes; the new list comes from asking
// listCompanyMembersForManagement again.
QCoro::Task<void> AppStore::removeCompanyMemberNow(QString userId)
{
    if (!m_data.companyId)
        throw StateError(noCompanyText);
    QCoro::Task<Json> removal = m_backend->from(QStringLiteral("company_members"))
                                    .remove()
                                    .eq(QStringLiteral("company_id"), *m_data.companyId)
                                    .eq(QStringLiteral("user_id"), userId)
                                    .select(QStringLiteral("user_id"))
                                    .execute();
    const Json removed = co_await std::move(removal);
    if (!wroteAnyRow(removed))
        throw StateError(memberNotRemoved);
}

QCoro::Task<std::optional<QString>> AppStore::updateCompanyMember(QString userId, QString role, MemberRights rights)
{
    return runAsAction(&AppStore::updateCompanyMemberNow, std::move(userId), std::move(role), rights);
}

// Writes the role and all seven rights together, so the caller has to pass the complete set: a
// right left false in MemberRights is taken away even if the member had it before.
QCoro::Task<void> AppStore::updateCompanyMemberNow(QString userId, QString role, MemberRights rights)
{
    if (!m_data.companyId)
        throw StateError(noCompanyText);
    Json values = Json::object();
    values["role"] = json::utf8(role);
    values["can_view_statistics"] = rights.canViewStatistics;
    values["can_view_prices"] = rights.canViewPrices;
    values["can_manage_customers"] = rights.canManageCustomers;
    values["can_manage_inventory"] = rights.canManageInventory;
    values["can_edit_orders"] = rights.canEditOrders;
    values["can_manage_internal_production"] = rights.canManageInternalProduction;
    values["can_manage_employees"] = rights.canManageEmployees;
    QCoro::Task<Json> update = m_backend->from(QStringLiteral("company_members"))
                                   .update(std::move(values))
                                   .eq(QStringLiteral("company_id"), *m_data.companyId)
                                   .eq(QStringLiteral("user_id"), userId)
                                   .select(QStringLiteral("user_id"))
                                   .execute();
    const Json written = co_await std::move(update);
    if (!wroteAnyRow(written))
        throw StateError(memberAccessNotChanged);
}

// ---- consents
// --------------------------------------------------------------------------------------------------------

QCoro::Task<void> AppStore::upsertLegalAcceptance(bool productUpdates)
{
    const QString user = requireSessionUserId();
    // Read once, so both acceptance times and updated_at carry exactly the same moment.
    const QString now = nowIso();
    Json row = Json::object();
    row["user_id"] = json::utf8(user);
    row["terms_version"] = json::utf8(legal::termsVersion);
    row["privacy_version"] = json::utf8(legal::privacyVersion);
    row["accepted_terms_at"] = json::utf8(now);
    row["accepted_privacy_at"] = json::utf8(now);
    row["optional_product_updates"] = productUpdates;
    row["updated_at"] = json::utf8(now);
    QPointer<AppStore> self(this);
    // An upsert, so the caller need not know whether this is a first acceptance or a repeated one
    // for newer versions.
    QCoro::Task<Json> upsert = m_backend->from(QStringLiteral("legal_acceptances")).upsert(std::move(row)).execute();
    co_await std::move(upsert);
    if (!self)
        co_return;
    // Reached only after the backend took the row: a failure throws at the await and leaves the
    // held versions and consent unchanged. This method does not write the data file;
    // acceptLegalDocumentsNow does that afterwards.
    m_data.legalAcceptedTermsVersion = legal::termsVersion;
    m_data.legalAcceptedPrivacyVersion = legal::privacyVersion;
    m_data.productUpdatesConsent = productUpdates;
    notify();
}

QCoro::Task<std::optional<QString>> AppStore::acceptLegalDocuments()
{
    return runAsAction(&AppStore::acceptLegalDocumentsNow);
}

QCoro::Task<void> AppStore::acceptLegalDocumentsNow()
{
    QPointer<AppStore> self(this);
    // The held choice is passed on, so accepting the documents does not alter the consent to
    // product updates.
    QCoro::Task<void> accepted = upsertLegalAcceptance(m_data.productUpdatesConsent);
    co_await std::move(accepted);
    if (!self)
        co_return;
    QCoro::Task<void> save = saveLocalData();
    co_await std::move(save);
}

// Shows the new choice at once and sends it afterwards; a refusal brings the earlier choice back
// and is thrown on. It does not go through runAsAction, so the caller meets the exception itself.
// Without a session user the choice is only kept on this device.
QCoro::Task<void> AppStore::setProductUpdatesConsent(bool consent)
{
    const bool previous = m_data.productUpdatesConsent;
    m_data.productUpdatesConsent = consent;
    notify();
    QPointer<AppStore> self(this);
    if (const std::optional<QString> user = sessionUserId()) {
        Json values = Json::object();
        values["optional_product_updates"] = consent;
        values["updated_at"] = json::utf8(nowIso());
        // Kept in a variable so that success and failure both pass the test of self below before
        // m_data is touched.
        std::exception_ptr failure;
        try {
            QCoro::Task<Json> update = m_backend->from(QStringLiteral("legal_acceptances"))
                                           .update(std::move(values))
                                           .eq(QStringLiteral("user_id"), *user)
                                           .execute();
            co_await std::move(update);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure) {
            // The switch must show what the backend holds, not a choice it refused. A later change stays.
            if (m_data.productUpdatesConsent == consent)
                m_data.productUpdatesConsent = previous;
            notify();
            std::rethrow_exception(failure);
        }
    }
    // A refused choice has already left by the exception above, so only an accepted one, or one
    // made without a session user, gets here.
    QCoro::Task<void> save = saveLocalData();
    co_await std::move(save);
}

// ---- this device
// ------------------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::saveStatisticsLayout(StatisticsLayout layout)
{
    return runAsAction(&AppStore::saveStatisticsLayoutNow, std::move(layout));
}

// Nothing goes to the backend: the layout is held under the key from statisticsLayoutKey and
// written to the local data file.
QCoro::Task<void> AppStore::saveStatisticsLayoutNow(StatisticsLayout layout)
{
    if (!isOwner())
        throw StateError(statisticsOwnerOnly);
    // Through the saved form, which keeps only the known tiles.
    m_data.statisticsByCompany.insert(statisticsLayoutKey(), StatisticsLayout::fromJson(layout.toJson()));
    QCoro::Task<void> save = saveLocalData();
    co_await std::move(save);
}

} // namespace tinctoria
