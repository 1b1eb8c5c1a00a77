// What the queued changes of order intake send: the order's creation (the atomic intake, or the backup restore's
// order with its items), its photos, its paint reservations and the order templates.

#include "orders/OrderOperations.h"

#include "backend/BackendClient.h"
#include "backend/BackendTimeLimit.h"
#include "backend/RestQuery.h"
#include "backend/StorageClient.h"
#include "store/AppStore.h"
#include "store/PendingQueue.h"
#include "store/RecordOperations.h"

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace tinctoria {

Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace {

// A clash on the order number, which the restore's order creation answers with a new number.
bool isOrderNumberClash(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const BackendError& error) {
        const QString text = error.text().toLower();
        return error.code() == QLatin1String("23505")
               && (text.contains(QLatin1String("orders_company_id_order_number_key"))
                   || text.contains(QLatin1String("order_number")));
    } catch (...) {
        return false;
    }
}

QCoro::Task<void> sendOrderIntake(OperationContext context, Json payload)
{
    Json request = payload;
    request.erase("atomic");
    Json params = Json::object();
    params["request"] = std::move(request);
    // A time-out counts as a network error: the entry stays queued and the server answers a resend of the same
    // order with the number it already gave it.
    const Json answer =
        co_await withBackendTimeLimit(context.backend().rpc(QStringLiteral("create_order_intake"), params),
                                      std::chrono::milliseconds(context.store().orderIntakeTimeLimitMs()));
    if (!context.isOpen())
        co_return;

    WorkshopData& workshop = context.workshop();
    const Json& order = json::requireMap(requirePayloadMember(payload, "order"), "order");
    if (!sameText(json::valueOrNull(order, "company_id"), workshop.companyId))
        co_return;
    const QString orderId = json::requireString(order, "id");
    const auto held = std::find_if(workshop.orders.begin(), workshop.orders.end(),
                                   [&orderId](const Order& candidate) { return candidate.id == orderId; });
    if (held == workshop.orders.end())
        co_return;
    // The order is on the server once the function has answered. An answer without a readable number must not undo
    // it or hold up the queue: the local number stays until the next refresh reads the server's.
    const auto number = answer.is_object() ? answer.find("order_number") : answer.end();
    if (!answer.is_object() || number == answer.end() || !number->is_string()) {
        qCWarning(lcStore).noquote() << "Order accepted without a readable number:" << orderId;
        co_return;
    }
    Order::Changes changes;
    changes.number = json::qstr(number->get<std::string>());
    *held = held->copyWith(changes);
}

QCoro::Task<void> sendRestoredOrder(OperationContext context, Json payload)
{
    Json row = json::requireMap(requirePayloadMember(payload, "order"), "order");
    const auto itemsIt = payload.find("items");
    const Json items = itemsIt == payload.end() || itemsIt->is_null() ? Json::array() : *itemsIt;
    constexpr int maxAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_await saveCompanyRecord(context.backend(), QStringLiteral("orders"), row);
            if (!items.empty()) {
                QCoro::Task<Json> sent = context.backend().from(QStringLiteral("order_items")).upsert(items).execute();
                co_await std::move(sent);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (!context.isAlive())
            co_return;
        if (!failure)
            break;
        if (attempt >= maxAttempts || !isOrderNumberClash(failure))
            std::rethrow_exception(failure);
        const QString number = co_await context.store().nextOrderNumber();
        if (!context.isAlive())
            co_return;
        row["order_number"] = json::utf8(number);
    }

    const QString orderId = json::requireString(row, "id");
    const QString number = json::requireString(row, "order_number");
    for (Order& held : context.workshop().orders) {
        if (held.id == orderId) {
            Order::Changes changes;
            changes.number = number;
            held = held.copyWith(changes);
            break;
        }
    }
}

// One type for both creations: the intake's carries "atomic", the backup restore's does not.
QCoro::Task<void> sendCreateOrder(OperationContext context, Json payload)
{
    const auto atomic = payload.find("atomic");
    QCoro::Task<void> request = atomic != payload.end() && atomic->is_boolean() && atomic->get<bool>()
                                    ? sendOrderIntake(std::move(context), std::move(payload))
                                    : sendRestoredOrder(std::move(context), std::move(payload));
    co_await std::move(request);
}

QCoro::Task<void> sendPhotoUpload(OperationContext context, Json payload)
{
    const QString encoded = json::requireString(payload, "bytes");
    const auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw FormatError(QStringLiteral("Zdjęcie w kolejce nie jest poprawnym zapisem Base64."));
    const QString storagePath = json::requireString(payload, "storage_path");

    StorageUploadOptions options;
    options.cacheControl = QStringLiteral("3600");
    options.upsert = true;
    co_await context.backend().storage().upload(QStringLiteral("order-photos"), storagePath, *decoded, options);
    if (!context.isAlive())
        co_return;

    Json row = Json::object();
    for (const char* key : {"id", "company_id", "order_id", "storage_path", "photo_type"})
        row[key] = json::valueOrNull(payload, key);
    QCoro::Task<Json> sent = context.backend().from(QStringLiteral("order_photos")).upsert(std::move(row)).execute();
    co_await std::move(sent);
}

} // namespace

void registerOrderOperations(PendingQueue& queue)
{
    queue.registerOperation({QStringLiteral("create_order"), &sendCreateOrder});
    queue.registerOperation({QStringLiteral("upload_photo"), &sendPhotoUpload});
    queue.registerOperation(
        rpcOperation(QStringLiteral("reserve_order_powder"), QStringLiteral("set_order_powder_reservation")));
    queue.registerOperation(rpcOperation(QStringLiteral("reserve_order_primer_powder"),
                                         QStringLiteral("set_order_primer_powder_reservation")));
    queue.registerOperation(upsertOperation(QStringLiteral("order_template"), QStringLiteral("order_templates")));
}

} // namespace tinctoria
