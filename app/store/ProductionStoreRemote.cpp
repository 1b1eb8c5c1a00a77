// The production centre's calls that go straight to the backend instead of through the record batches: the owner's
// grants of access to the team.
#include "store/ProductionStore.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"

// Requests are started into named tasks before they are awaited: GCC 12 mishandles temporaries with destructors
// inside a co_await expression.

namespace tinctoria {

namespace {

const QString noAccessText = QStringLiteral("Brak dostępu.");

} // namespace

QCoro::Task<void> ProductionStore::setMemberAccess(QString userId, bool read, bool edit)
{
    const std::optional<QString> company = m_context.companyId ? m_context.companyId() : std::nullopt;
    if (!isOwner() || !company || !m_context.backend)
        throw StateError(noAccessText);
    Json params = Json::object();
    params["target_company"] = json::utf8(*company);
    params["target_user"] = json::utf8(userId);
    params["allow_read"] = read;
    params["allow_edit"] = edit;
    QCoro::Task<Json> call = m_context.backend->rpc(QStringLiteral("set_business_production_access"), params);
    co_await std::move(call);
}

QCoro::Task<QList<Json>> ProductionStore::loadAccessRows()
{
    const std::optional<QString> company = m_context.companyId ? m_context.companyId() : std::nullopt;
    if (!isOwner() || !company || !m_context.backend)
        throw StateError(noAccessText);
    RestQuery query = m_context.backend->from(QStringLiteral("business_production_access"));
    query.select().eq(QStringLiteral("company_id"), *company);
    QCoro::Task<Json> read = query.execute();
    const Json rows = co_await std::move(read);
    if (!rows.is_array())
        throw FormatError(QStringLiteral("business_production_access: oczekiwano listy"));
    QList<Json> out;
    for (const Json& row : rows) {
        if (row.is_object())
            out.append(row);
    }
    co_return out;
}

} // namespace tinctoria
