// The operation table: for each type of pending operation, the one request it sends and what the store takes from
// the answer. The immediate send of a queued change and the replay of the queue both go through it.

#include "store/AppStore.h"

#include "backend/BackendClient.h"
#include "backend/BackendTimeLimit.h"
#include "backend/NetworkErrors.h"
#include "backend/RestQuery.h"
#include "backend/StorageClient.h"
#include "base/Clock.h"
#include "store/QueuedRecordTables.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace tinctoria {

// Sends pending operations: sendOperation finds the type by name and passes the payload to its
// send method, which returns once the server took the change and throws otherwise. A payload may
// have waited while the member or company changed, so several methods compare its company with the
// held one before they use m_data. Some types only need the request to succeed; order creation,
// workspace, assignment and coating measurement also update m_data afterwards. None of the methods
// here writes the data file or calls notify.
Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace {

const QString assignmentFailedText =
    QStringLiteral("Nie udało się zapisać przydziału. Sprawdź uprawnienia i zsynchronizuj dane.");

// Returns a reference into the map, so the map has to outlive its use. Only an absent key throws;
// a key holding null passes, and the caller checks the kind of value.
const Json& requireMember(const Json& map, const char* key)
{
    const auto it = map.find(key);
    if (it == map.end())
        throw FormatError(QStringLiteral("Brak pola \"%1\" w danych operacji").arg(QLatin1String(key)));
    return *it;
}

// False when either side is missing, so a null in the payload and an absent held company do not
// count as the same company.
bool sameText(const Json& value, const std::optional<QString>& text)
{
    return value.is_string() && text && json::qstr(value.get<std::string>()) == *text;
}

// The assignment refusals the device words itself; any other refusal of the backend becomes the general text.
QString assignmentRefusalText(const BackendError& error)
{
    const QString& code = error.message();
    if (code == QLatin1String("assignment_changed"))
        return QStringLiteral("Przydział został zmieniony na innym urządzeniu. Zsynchronizuj dane.");
    if (code == QLatin1String("assignee_not_in_company"))
        return QStringLiteral("Ta osoba nie należy już do lakierni.");
    if (code == QLatin1String("assignee_internal_forbidden"))
        return QStringLiteral("Ta osoba nie ma dostępu do produkcji własnej.");
    return assignmentFailedText;
}

// Codes are compared as whole messages. An unknown code is appended to the general text, whereas
// an unknown assignment refusal shows the general text alone.
QString workspaceRefusalText(const BackendError& error)
{
    const QString& code = error.message();
    if (code == QLatin1String("workspace_changed"))
        return QStringLiteral("Dane zmieniono na innym urządzeniu. Odśwież zlecenie i ponów świadomie zmianę.");
    if (code == QLatin1String("work_order_not_active"))
        return QStringLiteral("Pracę można zmieniać tylko przy przyjętym zleceniu.");
    if (code == QLatin1String("workspace_access_denied"))
        return QStringLiteral("Nie masz uprawnień do zmiany tego zlecenia.");
    return QStringLiteral("Nie zapisano organizacji pracy: ") + code;
}

// Sends the RPC; a refusal of the backend becomes a StateError in the words the caller gives for its codes, any
// other failure passes unchanged.
QCoro::Task<Json> rpcWordingRefusal(BackendClient& backend, QString name, Json params,
                                    QString (*refusalText)(const BackendError&))
{
    Json answer;
    std::exception_ptr failure;
    try {
        answer = co_await backend.rpc(name, params);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Rethrown here to sort it by type: a BackendError leaves as a StateError with the chosen
        // words, and anything else finds no handler and leaves as it came.
        try {
            std::rethrow_exception(failure);
        } catch (const BackendError& error) {
            throw StateError(refusalText(error));
        }
    }
    co_return answer;
}

// A clash on the order number, which the restore's order creation answers with a new number.
bool isOrderNumberClash(const std::exception_ptr& failure)
{
    // The pointer must hold an exception, since rethrowing an empty one is undefined. An exception
    // of another type than BackendError is not a clash.
    try {
        std::rethrow_exception(failure);
    } catch (const BackendError& error) {
        const QString text = error.text().toLower();
        // 23505 is PostgreSQL's code for a broken unique constraint. The text has to name the
        // order number as well, because a clash on another key would not go away with a new
        // number.
        return error.code() == QLatin1String("23505")
               && (text.contains(QLatin1String("orders_company_id_order_number_key"))
                   || text.contains(QLatin1String("order_number")));
    } catch (...) {
        return false;
    }
}

} // namespace

// One row per type: the name kept in the queue and in the data file, and the request that sends it.
struct OperationType {
    // Renaming a type strands entries queued under the old name: find no longer knows them and
    // sendOperation throws.
    const char* name;
    QCoro::Task<void> (AppStore::*send)(Json payload);

    static const OperationType* find(const QString& name);
};

// Searches the table from the top and returns nullptr for an unknown name. The table is static, so
// the returned pointer stays valid after the call.
const OperationType* OperationType::find(const QString& name)
{
    static const OperationType types[] = {
        {"order_form_preferences", &AppStore::sendOrderFormPreferences},
        {"menu_preferences", &AppStore::sendMenuPreferences},
        {"order_template", &AppStore::sendOrderTemplate},
        {"order_assignment", &AppStore::sendOrderAssignment},
        {"order_workspace", &AppStore::sendOrderWorkspace},
        {"order_release_policy", &AppStore::sendReleasePolicy},
        {"patch_order", &AppStore::sendPatchOrder},
        {"upsert", &AppStore::sendUpsert},
        {"delete", &AppStore::sendDelete},
        {"create_order", &AppStore::sendCreateOrder},
        {"record_coating", &AppStore::sendRecordCoating},
        {"append_order_coating_measurement", &AppStore::sendCoatingMeasurement},
        {"complete_order_painting", &AppStore::sendCompletePainting},
        {"reserve_order_powder", &AppStore::sendTopcoatReservation},
        {"reserve_order_primer_powder", &AppStore::sendPrimerReservation},
        {"adjust_powder_stock_once", &AppStore::sendStockAdjustment},
        {"record_powder_purchase", &AppStore::sendPowderPurchase},
        {"upload_photo", &AppStore::sendPhotoUpload},
    };
    for (const OperationType& type : types) {
        if (name == QLatin1String(type.name))
            return &type;
    }
    return nullptr;
}

QCoro::Task<void> AppStore::sendOperation(PendingOperation operation)
{
    if (const OperationType* type = OperationType::find(operation.type)) {
        // The payload moves into the send method's own parameter and so lives as long as its
        // request.
        QCoro::Task<void> request = (this->*type->send)(std::move(operation.payload));
        co_await std::move(request);
        co_return;
    }
    // Blocks the queue until the queue is cleared at sign-out: skipping it could reorder the changes behind it.
    throw StateError(QStringLiteral("Nieznana operacja offline: ") + operation.type);
}

// Waits for success and drops the answer, so the types sent this way leave m_data as it is. The
// name and parameters belong to this coroutine and stay alive until the call ends, although the
// callers return its task at once.
QCoro::Task<void> AppStore::callRpc(QString name, Json params)
{
    QCoro::Task<Json> call = backend().rpc(name, params);
    co_await std::move(call);
}

QCoro::Task<void> AppStore::sendUpsert(Json payload)
{
    const QString table = json::requireString(payload, "table");
    // Checked before anything is sent, because the table name comes from the queued payload.
    requireQueuedUpsertTable(table);
    QCoro::Task<void> save = saveCompanyRecord(table, json::requireMap(requireMember(payload, "data"), "data"));
    co_await std::move(save);
}

QCoro::Task<void> AppStore::sendCreateOrder(Json payload)
{
    const auto atomic = payload.find("atomic");
    // Two payload shapes share this type. With "atomic" set to true the whole order goes to the
    // server in one call; otherwise the order and its items are written one after the other. A
    // missing "atomic", or a value such as 1 that is no boolean, takes the second way.
    QCoro::Task<void> request = atomic != payload.end() && atomic->is_boolean() && atomic->get<bool>()
                                    ? sendOrderIntake(std::move(payload))
                                    : sendRestoredOrder(std::move(payload));
    co_await std::move(request);
}

QCoro::Task<void> AppStore::sendOrderTemplate(Json payload)
{
    // The payload is the row itself, with no wrapper around it.
    QCoro::Task<Json> sent = backend().from(QStringLiteral("order_templates")).upsert(std::move(payload)).execute();
    co_await std::move(sent);
}

QCoro::Task<void> AppStore::sendReleasePolicy(Json payload)
{
    QCoro::Task<Json> sent =
        backend().from(QStringLiteral("order_release_settings")).upsert(std::move(payload)).execute();
    co_await std::move(sent);
}

QCoro::Task<void> AppStore::sendPatchOrder(Json payload)
{
    return callRpc(QStringLiteral("patch_order"), std::move(payload));
}

QCoro::Task<void> AppStore::sendRecordCoating(Json payload)
{
    // The queue's name for this type is record_coating, so the queued name and the backend
    // function's name are not interchangeable. The two reservation types differ from their
    // functions in the same way.
    return callRpc(QStringLiteral("record_coating_run_reconciled"), std::move(payload));
}

QCoro::Task<void> AppStore::sendCompletePainting(Json payload)
{
    return callRpc(QStringLiteral("complete_order_painting"), std::move(payload));
}

QCoro::Task<void> AppStore::sendTopcoatReservation(Json payload)
{
    return callRpc(QStringLiteral("set_order_powder_reservation"), std::move(payload));
}

QCoro::Task<void> AppStore::sendPrimerReservation(Json payload)
{
    return callRpc(QStringLiteral("set_order_primer_powder_reservation"), std::move(payload));
}

QCoro::Task<void> AppStore::sendStockAdjustment(Json payload)
{
    return callRpc(QStringLiteral("adjust_powder_stock_once"), std::move(payload));
}

QCoro::Task<void> AppStore::sendPowderPurchase(Json payload)
{
    return callRpc(QStringLiteral("record_powder_purchase"), std::move(payload));
}

QCoro::Task<void> AppStore::saveCompanyRecord(QString table, Json row)
{
    // Rows of these four tables are written through one backend function; any other table gets a
    // direct upsert. sendRestoredOrder relies on the first branch for its order row.
    if (table == QLatin1String("orders") || table == QLatin1String("customers") || table == QLatin1String("powders")
        || table == QLatin1String("quality_issues")) {
        Json params = Json::object();
        params["resource"] = json::utf8(table);
        params["record_data"] = std::move(row);
        co_await backend().rpc(QStringLiteral("save_company_record"), params);
    } else {
        QCoro::Task<Json> sent = backend().from(table).upsert(std::move(row)).execute();
        co_await std::move(sent);
    }
}

QCoro::Task<void> AppStore::sendDelete(Json payload)
{
    const QString table = json::requireString(payload, "table");
    requireQueuedDeleteTable(table);
    const QString id = json::requireString(payload, "id");
    // Orders are deleted through a backend function that also needs the company; other tables need
    // only the id.
    if (table == QLatin1String("orders")) {
        Json params = Json::object();
        const auto company = payload.find("company_id");
        // The company stored with the entry wins over the held one, so an entry queued before a
        // switch still names its own company. An entry without one takes the held company.
        if (company != payload.end() && !company->is_null())
            params["target_company_id"] = *company;
        else
            params["target_company_id"] = json::value(m_data.companyId);
        params["target_order_id"] = json::utf8(id);
        co_await backend().rpc(QStringLiteral("delete_order"), params);
    } else {
        QCoro::Task<Json> sent = backend().from(table).remove().eq(QStringLiteral("id"), id).execute();
        co_await std::move(sent);
    }
}

QCoro::Task<void> AppStore::sendOrderIntake(Json payload)
{
    QPointer<AppStore> self(this);
    // A copy, because the order is read from the payload again after the answer.
    Json request = payload;
    // The flag only steers the choice in sendCreateOrder and is not part of the request.
    request.erase("atomic");
    Json params = Json::object();
    params["request"] = std::move(request);
    // A time-out counts as a network error: the entry stays queued and the server answers a resend of the same
    // order with the number it already gave it.
    const Json answer = co_await withBackendTimeLimit(backend().rpc(QStringLiteral("create_order_intake"), params),
                                                      std::chrono::milliseconds(m_orderIntakeTimeLimitMs));
    if (!self || isDisposed())
        co_return;

    const Json& order = json::requireMap(requireMember(payload, "order"), "order");
    // The company may have changed while the request ran. The order is already on the server, so
    // there is nothing to report, and the orders now held belong to another company.
    if (!sameText(json::valueOrNull(order, "company_id"), m_data.companyId))
        co_return;
    const QString orderId = json::requireString(order, "id");
    const auto held = std::find_if(m_data.orders.begin(), m_data.orders.end(),
                                   [&orderId](const Order& candidate) { return candidate.id == orderId; });
    if (held == m_data.orders.end())
        co_return;
    // The order is on the server once the function has answered. An answer without a readable number must not undo
    // it or hold up the queue: the local number stays until the next refresh reads the server's.
    const auto number = answer.is_object() ? answer.find("order_number") : answer.end();
    // The kind of the answer is tested first: without an object, number is only an end iterator
    // and must not be read.
    if (!answer.is_object() || number == answer.end() || !number->is_string()) {
        qCWarning(lcStore).noquote() << "Order accepted without a readable number:" << orderId;
        co_return;
    }
    Order::Changes changes;
    changes.number = json::qstr(number->get<std::string>());
    *held = held->copyWith(changes);
}

QCoro::Task<void> AppStore::sendRestoredOrder(Json payload)
{
    QPointer<AppStore> self(this);
    // A copy, since a clash changes the order number in it between attempts.
    Json row = json::requireMap(requireMember(payload, "order"), "order");
    const auto itemsIt = payload.find("items");
    // Absent or null items become an empty array, and the item request is then skipped.
    const Json items = itemsIt == payload.end() || itemsIt->is_null() ? Json::array() : *itemsIt;
    // One first try and at most four with a new number; a clash on the fifth is thrown.
    constexpr int maxAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            // The order goes before the items that belong to it. A retry repeats both steps.
            co_await saveCompanyRecord(QStringLiteral("orders"), row);
            if (!items.empty()) {
                QCoro::Task<Json> sent = backend().from(QStringLiteral("order_items")).upsert(items).execute();
                co_await std::move(sent);
            }
        } catch (...) {
            // C++ allows no co_await inside a handler, so the failure is kept and the new number
            // is fetched after it.
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (!failure)
            break;
        // Only a clash on the number is worth another try; any other failure would come back with
        // the new number too.
        if (attempt >= maxAttempts || !isOrderNumberClash(failure))
            std::rethrow_exception(failure);
        const QString number = co_await nextOrderNumber();
        if (!self)
            co_return;
        row["order_number"] = json::utf8(number);
    }

    const QString orderId = json::requireString(row, "id");
    // Read from the row and not from the payload, because the number that was accepted may differ
    // from the queued one.
    const QString number = json::requireString(row, "order_number");
    for (Order& held : m_data.orders) {
        if (held.id == orderId) {
            Order::Changes changes;
            changes.number = number;
            held = held.copyWith(changes);
            break;
        }
    }
}

QCoro::Task<void> AppStore::sendOrderWorkspace(Json payload)
{
    QPointer<AppStore> self(this);
    const QString principal = json::requireString(payload, "principal");
    const QString company = json::requireString(payload, "company");
    // An entry queued under another member or workshop is not sent in the name of the current one.
    if (principal != currentUserId() || !m_data.companyId || company != *m_data.companyId)
        throw StateError(QStringLiteral("Dostęp do lakierni uległ zmianie."));
    const QString orderId = json::requireString(payload, "order");

    Json params = Json::object();
    params["target_company_id"] = json::utf8(company);
    params["target_order_id"] = json::utf8(orderId);
    // Both values come from the entry and are not made here, so a resend carries the same
    // operation id and the same expected revision.
    params["operation_id"] = json::valueOrNull(payload, "operation");
    params["expected_revision"] = json::valueOrNull(payload, "revision");
    params["changes"] = json::valueOrNull(payload, "changes");

    const Json answer =
        co_await rpcWordingRefusal(backend(), QStringLiteral("save_order_workspace"), params, &workspaceRefusalText);
    if (!self || isDisposed())
        co_return;
    // The member or company can change during the request. The server has stored the change by
    // now, so the answer is left out instead of reported as a failure.
    if (!m_data.companyId || company != *m_data.companyId || principal != currentUserId())
        co_return;
    if (!answer.is_object())
        throw FormatError(QStringLiteral("Serwer nie odesłał zapisanej organizacji pracy."));
    const OrderWorkspace saved = OrderWorkspace::fromRow(answer);
    // An answer older than the held workspace is dropped: with revision 5 held, an answer with 4
    // changes nothing, while 5 or 6 replaces it.
    if (saved.revision >= workspaceForOrder(saved.orderId).revision)
        m_data.orderWorkspace.insert(saved.orderId, saved);
}

QCoro::Task<void> AppStore::sendOrderAssignment(Json payload)
{
    QPointer<AppStore> self(this);
    Json params = Json::object();
    // Only these keys are sent; other fields of the payload stay behind.
    for (const char* key : {"target_company_id", "target_order_id", "assignee_user_id", "expected_assignee_user_id"})
        params[key] = json::valueOrNull(payload, key);

    const Json answer =
        co_await rpcWordingRefusal(backend(), QStringLiteral("assign_company_order"), params, &assignmentRefusalText);
    if (!self || isDisposed())
        co_return;
    if (!sameText(params["target_company_id"], m_data.companyId))
        co_return;
    const QString orderId = json::requireString(params, "target_order_id");
    // The old entry goes before the new one is added, so an order has at most one assignment. An
    // answer that is no object leaves the order without one.
    m_data.orderAssignments.removeIf([&orderId](const OrderAssignment& held) { return held.orderId == orderId; });
    if (answer.is_object())
        m_data.orderAssignments.append(OrderAssignment::fromRow(answer));
}

QCoro::Task<void> AppStore::sendMenuPreferences(Json payload)
{
    return sendCompanyPreferences(std::move(payload), true);
}

QCoro::Task<void> AppStore::sendOrderFormPreferences(Json payload)
{
    return sendCompanyPreferences(std::move(payload), false);
}

QCoro::Task<void> AppStore::sendCompanyPreferences(Json payload, bool menu)
{
    const Json company = json::valueOrNull(payload, "company_id");
    // Checked when sending, because ownership or the company may have changed since the entry was
    // queued. A match also proves that m_data.companyId has a value, which the query below
    // dereferences.
    if (!isOwner() || !sameText(company, m_data.companyId)) {
        throw StateError(menu ? QStringLiteral("Tylko właściciel może zmieniać menu swojej lakierni.")
                              : QStringLiteral("Tylko właściciel może zmieniać wygląd zleceń swojej lakierni."));
    }
    Json values = Json::object();
    // Each call writes one of the two columns, so sending the menu leaves the order form settings
    // alone and the other way round.
    values[menu ? "menu_preferences" : "order_form_preferences"] = json::valueOrNull(payload, "preferences");
    QCoro::Task<std::optional<Json>> update = backend()
                                                  .from(QStringLiteral("companies"))
                                                  .update(std::move(values))
                                                  .eq(QStringLiteral("id"), *m_data.companyId)
                                                  .select(QStringLiteral("id"))
                                                  .maybeSingle();
    const std::optional<Json> updated = co_await std::move(update);
    // Row-level security lets a refused update match no row instead of failing.
    if (!updated) {
        throw StateError(menu ? QStringLiteral("Brak uprawnień do zmiany menu lakierni.")
                              : QStringLiteral("Brak uprawnień do zmiany ustawień lakierni."));
    }
}

QCoro::Task<void> AppStore::sendCoatingMeasurement(Json payload)
{
    QPointer<AppStore> self(this);
    co_await backend().rpc(QStringLiteral("append_order_coating_measurement"), payload);
    if (!self || isDisposed())
        co_return;
    if (!sameText(json::valueOrNull(payload, "target_company_id"), m_data.companyId))
        co_return;
    const QString orderId = json::requireString(payload, "target_order_id");
    // Taken from the payload, not from the answer. The measurement may already be in the order, in
    // which case the call changes nothing.
    addCoatingMeasurementLocally(orderId, CoatingMeasurement::fromJson(requireMember(payload, "measurement")));
}

// Takes the year's highest number among the held orders and, with a session and a company, the
// server's, and adds one. The number is not reserved, so two devices can arrive at the same one.
// An empty string comes back only when the store was destroyed during a request.
QCoro::Task<QString> AppStore::nextFreeOrderNumber()
{
    QPointer<AppStore> self(this);
    // The year follows the local clock, and numbers of other years do not match the pattern, so
    // the count begins again at 0001 when no order of the new year exists.
    const int year = Clock::nowLocal().toDateTime().date().year();
    const QString prefix = QStringLiteral("ZL/%1/").arg(year);
    const QRegularExpression pattern(QStringLiteral("^ZL/%1/([0-9]+)$").arg(year));
    qint64 highest = 0;
    auto consider = [&](const QString& number) {
        const QRegularExpressionMatch match = pattern.match(number);
        // Compared as numbers, not as text, so 10000 ranks above 9999. Digits too long for a
        // qint64 convert to 0 and do not raise the highest.
        if (match.hasMatch())
            highest = std::max(highest, match.captured(1).toLongLong());
    };
    for (const Order& held : std::as_const(m_data.orders))
        consider(held.number);

    if (hasSession() && m_data.companyId) {
        // A server caps the rows of one answer, and the highest number may sit past the cap: read every page, in
        // a fixed order so that no row is skipped between pages.
        constexpr int pageRows = 1000;
        const QString companyId = *m_data.companyId;
        std::exception_ptr failure;
        for (int offset = 0;; offset += pageRows) {
            Json rows;
            try {
                QCoro::Task<Json> page = backend()
                                             .from(QStringLiteral("orders"))
                                             .select(QStringLiteral("order_number"))
                                             .eq(QStringLiteral("company_id"), companyId)
                                             .like(QStringLiteral("order_number"), prefix + QLatin1Char('%'))
                                             .order(QStringLiteral("id"), true)
                                             .limit(pageRows)
                                             .offset(offset)
                                             .execute();
                rows = co_await std::move(page);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!self)
                co_return QString();
            // Numbers from the pages read before a failure have been counted already and stay
            // counted.
            if (failure || !rows.is_array())
                break;
            for (const Json& row : rows) {
                const auto number = row.find("order_number");
                if (number != row.end() && number->is_string())
                    consider(json::qstr(number->get<std::string>()));
            }
            // A page that is not full is the last one. With exactly 2000 matching rows, a third
            // and empty page ends the loop.
            if (rows.size() < std::size_t(pageRows))
                break;
        }
        // Without the server the held orders decide; the server's clash check catches a number taken meanwhile.
        if (failure && !isNetworkError(failure))
            std::rethrow_exception(failure);
    }
    // Four digits are the minimum width: a highest number of 41 gives "0042", and 9999 gives
    // "10000".
    co_return prefix + QStringLiteral("%1").arg(highest + 1, 4, 10, QLatin1Char('0'));
}

void AppStore::addCoatingMeasurementLocally(const QString& orderId, const CoatingMeasurement& measurement)
{
    for (Order& held : m_data.orders) {
        if (held.id != orderId)
            continue;
        for (const CoatingMeasurement& existing : std::as_const(held.coatingMeasurements)) {
            // The id decides, so sending the same measurement twice adds it once.
            if (existing.id == measurement.id)
                return;
        }
        Order::Changes changes;
        // Changes takes the complete list, so the held measurements are copied in before the new
        // one is appended.
        changes.coatingMeasurements = held.coatingMeasurements;
        changes.coatingMeasurements->append(measurement);
        held = held.copyWith(changes);
        return;
    }
}

QCoro::Task<void> AppStore::sendPhotoUpload(Json payload)
{
    const QString encoded = json::requireString(payload, "bytes");
    // The default decoding skips invalid characters and would upload a damaged picture; this
    // option makes it fail instead.
    const auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw FormatError(QStringLiteral("Zdjęcie w kolejce nie jest poprawnym zapisem Base64."));
    const QString storagePath = json::requireString(payload, "storage_path");

    StorageUploadOptions options;
    options.cacheControl = QStringLiteral("3600");
    // When the upload succeeds and the row below fails, a resend uploads to the same path again
    // and has to be allowed to replace the file.
    options.upsert = true;
    // The file goes before its row, so a row does not name a picture that was never stored.
    co_await backend().storage().upload(QStringLiteral("order-photos"), storagePath, *decoded, options);

    Json row = Json::object();
    // The picture's bytes are left out: the row only names the stored file.
    for (const char* key : {"id", "company_id", "order_id", "storage_path", "photo_type"})
        row[key] = json::valueOrNull(payload, key);
    QCoro::Task<Json> sent = backend().from(QStringLiteral("order_photos")).upsert(std::move(row)).execute();
    co_await std::move(sent);
}

} // namespace tinctoria
