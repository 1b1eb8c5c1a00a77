// Company rules and the team: the release rules, assignments and the members orders can be assigned to.

#include "store/AppStore.h"

#include "store/PendingQueue.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "backend/NetworkErrors.h"
#include "backend/RestQuery.h"
#include "base/Ids.h"
#include "store/AppStoreRules.h"

#include <QPointer>

namespace tinctoria {

// Keeps the company's release rules and team data in m_data: it saves release requirements, picks
// the signed-in member's orders, refreshes the members who can be assigned, tells what blocks a
// release and creates staff invites. A change of the release rules goes through m_queue and
// reaches m_data in a callback, while the member list and invites go straight to the backend.
// Permission and company checks refuse by throwing StateError. Work that resumes after a wait
// compares the company it started with before it writes to m_data.
QCoro::Task<std::optional<QString>> AppStore::saveOrderReleaseRequirements(OrderReleaseRequirements requirements)
{
    return runAsAction(&AppStore::saveOrderReleaseRequirementsNow, std::move(requirements));
}

QCoro::Task<void> AppStore::saveOrderReleaseRequirementsNow(OrderReleaseRequirements requirements)
{
    if (!isOwner() || !m_data.companyId)
        throw StateError(QStringLiteral("Zasady wydania ustala właściciel lakierni."));
    // Captured before the operation is queued, so the callback can compare them with the account
    // and company current when it runs. Read inside the callback, they would only be compared with
    // themselves.
    const QString user = currentUserId();
    const QString company = *m_data.companyId;
    Json payload = Json::object();
    payload["company_id"] = json::utf8(company);
    payload["require_quality"] = requirements.requireQuality;
    payload["require_photo"] = requirements.requirePhoto;
    payload["require_measurement"] = requirements.requireMeasurement;
    QList<NewOperation> operations{{QStringLiteral("order_release_policy"), std::move(payload)}};
    QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), [this, requirements, company, user] {
        // A change made under another company or account must not reach the one signed in now.
        if (m_data.companyId == company && currentUserId() == user)
            m_data.orderReleasePolicy = requirements;
    });
    co_await std::move(queued);
}

QList<Order> AppStore::myAssignedOrders() const
{
    // The last argument is true for the owner and for a member with the internal production right.
    return rules::assignedOrders(m_data.orders, m_data.orderAssignments, currentUserId(),
                                 isOwner() || m_data.canManageInternalProduction);
}

QCoro::Task<QList<OrderAssignee>> AppStore::loadAssignableMembers()
{
    if (!mayManageEmployees())
        throw StateError(QStringLiteral("Brak uprawnień do przydzielania zleceń."));
    // Copies, not the member itself: QCoro moves from a member that is co_returned, which emptied the stored team.
    if (!hasSession() || !m_data.companyId) {
        QList<OrderAssignee> stored = m_data.orderAssignees;
        co_return stored;
    }
    const QString company = *m_data.companyId;
    // Taken before the wait: the pointer turns null if the store is destroyed meanwhile.
    QPointer<AppStore> self(this);
    Json params = Json::object();
    params["target_company_id"] = json::utf8(company);
    Json rows;
    std::exception_ptr failure;
    try {
        rows = co_await backend().rpc(QStringLiteral("list_company_members_for_management"), params);
    } catch (...) {
        // Kept instead of handled here, so the store and company checks below come first. A
        // failure that belongs to a company no longer selected then ends as an empty list, not as
        // an error.
        failure = std::current_exception();
    }
    // The pointer must be tested first, because isDisposed() and m_data belong to the object that
    // may be gone.
    if (!self || isDisposed() || m_data.companyId != company)
        co_return QList<OrderAssignee>();
    if (failure) {
        // With no network, a stored team of three is returned as it stands. With nothing stored,
        // the network error goes on to the caller, as other errors do.
        if (isNetworkError(failure) && !m_data.orderAssignees.isEmpty()) {
            QList<OrderAssignee> stored = m_data.orderAssignees;
            co_return stored;
        }
        std::rethrow_exception(failure);
    }
    QList<OrderAssignee> members;
    if (rows.is_array()) {
        for (const Json& row : rows)
            members.append(rules::memberAsAssignee(row));
    }
    m_data.orderAssignees = members;
    co_await saveLocalData();
    co_return members;
}

// Gives the text of the first unmet requirement it finds. If both rules are on, packing is
// unconfirmed and there is no measurement, the quality text is returned; the measurement text
// follows once quality is settled.
std::optional<QString> AppStore::releaseBlocker(const Order& order) const
{
    if (m_data.orderReleasePolicy.requireQuality) {
        const OrderWorkspace workspace = workspaceForOrder(order.id);
        if (!workspace.colorOk || !workspace.quantityOk || !workspace.packingOk)
            return QStringLiteral("Zatwierdź kolor, kompletność i pakowanie przed wydaniem.");
    }
    if (m_data.orderReleasePolicy.requireMeasurement && order.coatingMeasurements.isEmpty())
        return QStringLiteral("Dodaj pomiar grubości powłoki przed wydaniem.");
    return std::nullopt;
}

bool AppStore::mayManageEmployees() const { return isOwner() || m_data.canManageEmployees; }

QCoro::Task<QString> AppStore::createStaffInvite(QString role, MemberRights rights)
{
    if (!m_data.companyId)
        throw StateError(QStringLiteral("Brak lakierni"));
    const QString code = generateInviteCode();
    Json row = Json::object();
    row["company_id"] = json::utf8(*m_data.companyId);
    row["code"] = json::utf8(code);
    row["role"] = json::utf8(role);
    row["can_view_statistics"] = rights.canViewStatistics;
    row["can_view_prices"] = rights.canViewPrices;
    row["can_manage_customers"] = rights.canManageCustomers;
    row["can_manage_inventory"] = rights.canManageInventory;
    row["can_edit_orders"] = rights.canEditOrders;
    row["can_manage_internal_production"] = rights.canManageInternalProduction;
    row["can_manage_employees"] = rights.canManageEmployees;
    // Sent directly, not through m_queue, and awaited before the code is returned, so the caller
    // gets the code after the insert has finished.
    QCoro::Task<Json> insert = m_backend->from(QStringLiteral("company_invites")).insert(std::move(row)).execute();
    co_await std::move(insert);
    co_return code;
}

QString AppStore::currentUserDisplayName() const
{
    const std::optional<AuthUser> user = m_backend->auth().currentUser();
    return rules::signedInDisplayName(m_data.memberDisplayName, user ? user->userMetadata : Json::object(), isOwner());
}

} // namespace tinctoria
