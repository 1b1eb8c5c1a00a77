// The production centre's calls that go straight to the backend instead of through the record batches: the owner's
// grants of access to the team, the lines' gateway keys and imported readings, and the customers' progress links.
#include "store/ProductionStore.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"

#include <QPointer>

// Requests are started into named tasks before they are awaited: GCC 12 mishandles temporaries with destructors
// inside a co_await expression.

namespace tinctoria {

namespace {

const QString noAccessText = QStringLiteral("Brak dostępu.");
const QString ownerConnectionText = QStringLiteral("Wymagane połączenie właściciela.");
const QString editorConnectionText = QStringLiteral("Wymagane połączenie i prawo edycji.");

// Gives null for a missing member and also when the reading is not an object, so the request built
// from it carries the same keys whatever the caller passed.
Json readingMember(const Json& reading, const char* key)
{
    return reading.is_object() ? json::valueOrNull(reading, key) : Json(nullptr);
}

} // namespace

// The company comes from the store's context and not from the caller. A caller who is not the
// owner, a missing company or a missing backend throws before anything is sent. The two rights are
// sent together, so each call states both and not just the one that changed.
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

// Reads the access rows of the current company straight from the table and hands them to the
// caller; nothing is kept in the store.
QCoro::Task<QList<Json>> ProductionStore::loadAccessRows()
{
    const std::optional<QString> company = m_context.companyId ? m_context.companyId() : std::nullopt;
    if (!isOwner() || !company || !m_context.backend)
        throw StateError(noAccessText);
    RestQuery query = m_context.backend->from(QStringLiteral("business_production_access"));
    query.select().eq(QStringLiteral("company_id"), *company);
    QCoro::Task<Json> read = query.execute();
    const Json rows = co_await std::move(read);
    // An answer that is not a list is an error, while a list entry that is not an object is just
    // skipped below.
    if (!rows.is_array())
        throw FormatError(QStringLiteral("business_production_access: oczekiwano listy"));
    QList<Json> out;
    for (const Json& row : rows) {
        if (row.is_object())
            out.append(row);
    }
    co_return out;
}

// The answer goes back to the caller as received and is not stored here; the only check is that it
// is an object.
QCoro::Task<Json> ProductionStore::createLineKey(QString lineId)
{
    if (!isOwner() || !m_context.backend)
        throw StateError(ownerConnectionText);
    Json params = Json::object();
    params["target_line"] = json::utf8(lineId);
    QCoro::Task<Json> call = m_context.backend->rpc(QStringLiteral("create_business_line_key"), params);
    Json answer = co_await std::move(call);
    if (!answer.is_object())
        throw FormatError(QStringLiteral("create_business_line_key: oczekiwano obiektu"));
    co_return answer;
}

// Needs the edit right, not ownership. The reading is sent first, and the pass started afterwards
// brings the latest line readings into the store.
QCoro::Task<void> ProductionStore::importLineEvent(QString lineId, Json reading)
{
    if (!canEdit() || !m_context.backend)
        throw StateError(editorConnectionText);
    Json params = Json::object();
    params["target_line"] = json::utf8(lineId);
    // Only these four members are forwarded; anything else in the reading is dropped, and an
    // absent one is sent as null.
    for (const char* key : {"event_id", "observed_at", "status", "readings"})
        params[key] = readingMember(reading, key);
    // The store can be destroyed while the call is awaited. The guarded pointer is then null and
    // the coroutine ends before it touches a member.
    QPointer<ProductionStore> self(this);
    QCoro::Task<Json> call = m_context.backend->rpc(QStringLiteral("import_business_line_event"), params);
    co_await std::move(call);
    if (!self)
        co_return;
    // Returns without a new pass when one is already waiting or running.
    QCoro::Task<void> pass = sync();
    co_await std::move(pass);
}

// Asks the backend for a token and builds the customer's link from it. The link is requested with
// a validity of seven days.
QCoro::Task<QString> ProductionStore::createOrderShareLink(QString orderId)
{
    if (!isOwner() || !m_context.backend)
        throw StateError(ownerConnectionText);
    Json params = Json::object();
    params["target_order"] = json::utf8(orderId);
    params["valid_days"] = 7;
    // Copied before the wait, so building the link afterwards reads nothing from the store, which
    // may be gone by then.
    const QString address = m_context.publicWebUrl;
    QCoro::Task<Json> call = m_context.backend->rpc(QStringLiteral("create_business_order_share"), params);
    const Json token = co_await std::move(call);
    // An empty token is refused too, since it would give a link that names no order.
    if (!token.is_string() || token.get_ref<const std::string&>().empty())
        throw FormatError(QStringLiteral("create_business_order_share: oczekiwano tekstu"));
    // The token stands after the #, a part of the address that browsers do not send to the server
    // when they request the page.
    co_return address + QStringLiteral("/status-zlecenia/#") + json::qstr(token.get<std::string>());
}

// Takes the order and not a single link, so the caller needs no token. The answer is not read; an
// exception from the call passes on to the caller.
QCoro::Task<void> ProductionStore::revokeOrderShareLinks(QString orderId)
{
    if (!isOwner() || !m_context.backend)
        throw StateError(noAccessText);
    Json params = Json::object();
    params["target_order"] = json::utf8(orderId);
    QCoro::Task<Json> call = m_context.backend->rpc(QStringLiteral("revoke_business_order_shares"), params);
    co_await std::move(call);
}

} // namespace tinctoria
