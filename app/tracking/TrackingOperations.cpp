// What the queued changes of order tracking send: stage and field patches, painting completion, the shop-floor
// workspace, assignments, coating measurements and the release rules.

#include "tracking/TrackingOperations.h"

#include "backend/BackendClient.h"
#include "store/AppStore.h"
#include "store/AppStoreRules.h"
#include "store/PendingQueue.h"

#include <exception>
#include <utility>

namespace tinctoria {

namespace {

// The assignment refusals the device words itself; any other refusal of the backend becomes the general text.
QString assignmentRefusalText(const BackendError& error)
{
    // The backend's message is taken as a code and compared exactly, case included.
    const QString& code = error.message();
    if (code == QLatin1String("assignment_changed"))
        return QStringLiteral("Przydział został zmieniony na innym urządzeniu. Zsynchronizuj dane.");
    if (code == QLatin1String("assignee_not_in_company"))
        return QStringLiteral("Ta osoba nie należy już do lakierni.");
    if (code == QLatin1String("assignee_internal_forbidden"))
        return QStringLiteral("Ta osoba nie ma dostępu do produkcji własnej.");
    return QStringLiteral("Nie udało się zapisać przydziału. Sprawdź uprawnienia i zsynchronizuj dane.");
}

QString workspaceRefusalText(const BackendError& error)
{
    const QString& code = error.message();
    if (code == QLatin1String("workspace_changed"))
        return QStringLiteral("Dane zmieniono na innym urządzeniu. Odśwież zlecenie i ponów świadomie zmianę.");
    if (code == QLatin1String("work_order_not_active"))
        return QStringLiteral("Pracę można zmieniać tylko przy przyjętym zleceniu.");
    if (code == QLatin1String("workspace_access_denied"))
        return QStringLiteral("Nie masz uprawnień do zmiany tego zlecenia.");
    // An unlisted code is shown as it came, unlike in assignmentRefusalText, which drops it.
    return QStringLiteral("Nie zapisano organizacji pracy: ") + code;
}

// Sends the RPC; a refusal of the backend becomes a StateError in the words the caller gives for its codes, any
// other failure passes unchanged.
QCoro::Task<Json> rpcWordingRefusal(BackendClient& backend, QString name, Json params,
                                    QString (*refusalText)(const BackendError&))
{
    // name and params are taken by value, so they live in this coroutine's own frame while the
    // call is suspended.
    Json answer;
    std::exception_ptr failure;
    try {
        answer = co_await backend.rpc(name, params);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Rethrown only to sort it by type: the handler below matches BackendError, and an
        // exception of another type leaves through the same rethrow.
        try {
            std::rethrow_exception(failure);
        } catch (const BackendError& error) {
            throw StateError(refusalText(error));
        }
    }
    co_return answer;
}

// Sends one queued workspace change and stores the row the backend answers with. The member is
// checked before the call and again after it, because the user or workshop can change while the
// coroutine is suspended.
QCoro::Task<void> sendOrderWorkspace(OperationContext context, Json payload)
{
    const QString principal = json::requireString(payload, "principal");
    const QString company = json::requireString(payload, "company");
    // Reads the store anew at each call; the captured references hold across the await because
    // context and both strings live in this coroutine's frame.
    const auto stillSameMember = [&context, &principal, &company] {
        const WorkshopData& workshop = context.workshop();
        return principal == context.store().currentUserId() && workshop.companyId && company == *workshop.companyId;
    };
    // An entry queued under another member or workshop is not sent in the name of the current one.
    if (!stillSameMember())
        throw StateError(QStringLiteral("Dostęp do lakierni uległ zmianie."));
    const QString orderId = json::requireString(payload, "order");

    Json params = Json::object();
    params["target_company_id"] = json::utf8(company);
    params["target_order_id"] = json::utf8(orderId);
    // The operation and revision come from the payload, not from the store's present state, so
    // sending the same entry again sends the same values.
    params["operation_id"] = json::valueOrNull(payload, "operation");
    params["expected_revision"] = json::valueOrNull(payload, "revision");
    params["changes"] = json::valueOrNull(payload, "changes");

    const Json answer = co_await rpcWordingRefusal(context.backend(), QStringLiteral("save_order_workspace"), params,
                                                   &workspaceRefusalText);
    // The call has succeeded by now, so a closed context or another member ends the task quietly
    // instead of throwing; the answer must not land in another workshop's data.
    if (!context.isOpen() || !stillSameMember())
        co_return;
    if (!answer.is_object())
        throw FormatError(QStringLiteral("Serwer nie odesłał zapisanej organizacji pracy."));
    const OrderWorkspace saved = OrderWorkspace::fromRow(answer);
    // Keeps a late answer from replacing newer data: with revision 7 held, an answer at 6 is
    // dropped, while 7 or 8 is stored.
    if (saved.revision >= context.store().workspaceForOrder(saved.orderId).revision)
        context.workshop().orderWorkspace.insert(saved.orderId, saved);
}

QCoro::Task<void> sendOrderAssignment(OperationContext context, Json payload)
{
    Json params = Json::object();
    for (const char* key : {"target_company_id", "target_order_id", "assignee_user_id", "expected_assignee_user_id"})
        params[key] = json::valueOrNull(payload, key);

    const Json answer = co_await rpcWordingRefusal(context.backend(), QStringLiteral("assign_company_order"), params,
                                                   &assignmentRefusalText);
    if (!context.isOpen())
        co_return;
    WorkshopData& workshop = context.workshop();
    // The answer belongs to the company named in the request; if the device has moved to another
    // workshop meanwhile, the local list is left alone.
    if (!sameText(params["target_company_id"], workshop.companyId))
        co_return;
    const QString orderId = json::requireString(params, "target_order_id");
    // The order's old assignment goes first, so at most one is left; an answer that is no object,
    // such as null, leaves the order with nobody assigned.
    workshop.orderAssignments.removeIf([&orderId](const OrderAssignment& held) { return held.orderId == orderId; });
    if (answer.is_object())
        workshop.orderAssignments.append(OrderAssignment::fromRow(answer));
}

// The payload goes out whole as the call's parameters. The answer isn't read: after success the
// measurement in the payload is itself added to the held orders.
QCoro::Task<void> sendCoatingMeasurement(OperationContext context, Json payload)
{
    co_await context.backend().rpc(QStringLiteral("append_order_coating_measurement"), payload);
    if (!context.isOpen())
        co_return;
    WorkshopData& workshop = context.workshop();
    if (!sameText(json::valueOrNull(payload, "target_company_id"), workshop.companyId))
        co_return;
    const QString orderId = json::requireString(payload, "target_order_id");
    rules::addCoatingMeasurement(workshop.orders, orderId,
                                 CoatingMeasurement::fromJson(requirePayloadMember(payload, "measurement")));
}

} // namespace

// The first argument is the operation's name in the queue, the second names its target at the
// backend; the two may differ, as for record_coating.
void registerTrackingOperations(PendingQueue& queue)
{
    queue.registerOperation(rpcOperation(QStringLiteral("patch_order"), QStringLiteral("patch_order")));
    queue.registerOperation(
        rpcOperation(QStringLiteral("record_coating"), QStringLiteral("record_coating_run_reconciled")));
    queue.registerOperation(
        rpcOperation(QStringLiteral("complete_order_painting"), QStringLiteral("complete_order_painting")));
    // These three have senders of their own, since each also updates the workshop data held on the
    // device once the backend has answered.
    queue.registerOperation({QStringLiteral("order_workspace"), &sendOrderWorkspace});
    queue.registerOperation({QStringLiteral("order_assignment"), &sendOrderAssignment});
    queue.registerOperation({QStringLiteral("append_order_coating_measurement"), &sendCoatingMeasurement});
    queue.registerOperation(
        upsertOperation(QStringLiteral("order_release_policy"), QStringLiteral("order_release_settings")));
}

} // namespace tinctoria
