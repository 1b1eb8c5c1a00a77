// The rows of the generic record writes: "upsert" and "delete" of one row of a company table.

#include "store/RecordOperations.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "store/QueuedRecordTables.h"
#include "store/WorkshopData.h"

#include <utility>

namespace tinctoria {

namespace {

// The table name is checked before the row is read or a request is made, so a refused entry ends
// here with an exception. saveCompanyRecord then chooses how the row is sent.
QCoro::Task<void> sendUpsert(OperationContext context, Json payload)
{
    const QString table = json::requireString(payload, "table");
    requireQueuedUpsertTable(table);
    QCoro::Task<void> save =
        saveCompanyRecord(context.backend(), table, json::requireMap(requirePayloadMember(payload, "data"), "data"));
    co_await std::move(save);
}

// An order is deleted through a backend function that also gets the company; a row of any other
// permitted table is deleted directly by its id.
QCoro::Task<void> sendDelete(OperationContext context, Json payload)
{
    const QString table = json::requireString(payload, "table");
    requireQueuedDeleteTable(table);
    const QString id = json::requireString(payload, "id");
    if (table == QLatin1String("orders")) {
        Json params = Json::object();
        const auto company = payload.find("company_id");
        // The company stored with the entry comes first, as the workshop may have another one open
        // by the time the entry is replayed. An entry with the member missing or null falls back
        // to the workshop's current company.
        if (company != payload.end() && !company->is_null())
            params["target_company_id"] = *company;
        else
            params["target_company_id"] = json::value(context.workshop().companyId);
        params["target_order_id"] = json::utf8(id);
        co_await context.backend().rpc(QStringLiteral("delete_order"), params);
    } else {
        // The id filter limits the delete to the one row; without it the request would address the
        // whole table.
        QCoro::Task<Json> sent = context.backend().from(table).remove().eq(QStringLiteral("id"), id).execute();
        co_await std::move(sent);
    }
}

} // namespace

// Ties the operation names to their senders. Queued entries are found by these exact names, so
// renaming one would leave entries already saved without a sender.
void registerRecordOperations(PendingQueue& queue)
{
    queue.registerOperation({QStringLiteral("upsert"), &sendUpsert});
    queue.registerOperation({QStringLiteral("delete"), &sendDelete});
}

// These four tables are written through one backend function that takes the table name and the
// row. Others, such as order_items, are upserted directly. The table is not checked here, so a
// caller with a name from outside must check it first, as sendUpsert does.
QCoro::Task<void> saveCompanyRecord(BackendClient& backend, QString table, Json row)
{
    if (table == QLatin1String("orders") || table == QLatin1String("customers") || table == QLatin1String("powders")
        || table == QLatin1String("quality_issues")) {
        Json params = Json::object();
        params["resource"] = json::utf8(table);
        params["record_data"] = std::move(row);
        co_await backend.rpc(QStringLiteral("save_company_record"), params);
    } else {
        QCoro::Task<Json> sent = backend.from(table).upsert(std::move(row)).execute();
        co_await std::move(sent);
    }
}

// Sends the order first and its items second; if saving the order throws, no item is sent. A
// payload without an order fails before any request.
QCoro::Task<void> sendRestoredOrderOnce(OperationContext context, Json payload)
{
    const auto order = payload.find("order");
    if (order == payload.end())
        throw FormatError(QStringLiteral("Brak pola \"order\" w danych operacji"));
    QCoro::Task<void> saveOrder =
        saveCompanyRecord(context.backend(), QStringLiteral("orders"), json::requireMap(*order, "order"));
    co_await std::move(saveOrder);
    // The context may have ended during the wait, and the backend must not be taken from it then;
    // the items stay unsent.
    if (!context.isAlive())
        co_return;
    const auto items = payload.find("items");
    // Missing, empty or non-list items are no error: the order alone is then the whole operation.
    // Otherwise all items go in one request.
    if (items != payload.end() && items->is_array() && !items->empty()) {
        QCoro::Task<Json> sent = context.backend().from(QStringLiteral("order_items")).upsert(*items).execute();
        co_await std::move(sent);
    }
}

} // namespace tinctoria
