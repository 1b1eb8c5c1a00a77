/*
 * Reads one document's event history from the backend and deletes a draft on both sides. The
 * history path filters the event rows by company and document, then flattens each row into a map
 * of texts. The deletion path looks up the local revision, sends the delete and only then edits
 * the stored register, so the order of its awaits matters.
 */
#include "register/DocumentHistory.h"

#include "backend/RestQuery.h"
#include "invoices/store/InvoiceStore.h"

namespace tinctoria {

Json historyRowToMap(const Json& row)
{
    Json map = Json::object();
    for (const char* column : {"event", "created_at", "number"}) {
        // A row that is not an object still yields all three keys, each with an empty text, so
        // readers need not test for a missing key.
        const Json value = row.is_object() ? json::valueOrNull(row, column) : Json();
        map[column] = value.is_null() ? std::string() : json::utf8(json::textForm(value));
    }
    return map;
}

QCoro::Task<QList<Json>> fetchHistory(BackendClient& client, QString companyId, QString documentId)
{
    RestQuery query(client, QStringLiteral("invoice_events"));
    query.select(QStringLiteral("event,created_at,number"))
        .eq(QStringLiteral("company_id"), companyId)
        .eq(QStringLiteral("invoice_id"), documentId)
        .order(QStringLiteral("created_at"));
    QCoro::Task<Json> reading = query.execute();
    const Json rows = co_await std::move(reading);
    QList<Json> history;
    if (rows.is_array()) {
        for (const Json& row : rows)
            history.append(historyRowToMap(row));
    }
    co_return history;
}

QCoro::Task<void> deleteDraftDocument(InvoiceStore& store, QString documentId)
{
    QCoro::Task<QList<Invoice>> reading = store.readLocalRegister();
    const QList<Invoice> documents = co_await std::move(reading);
    // Stays 0 when no stored document has this id; the delete is sent all the same.
    qint64 revision = 0;
    for (const Invoice& document : documents) {
        if (document.id == documentId) {
            revision = document.revision;
            break;
        }
    }
    QCoro::Task<Json> sending =
        store.runOperation(QStringLiteral("delete"), Json{{"id", json::utf8(documentId)}, {"revision", revision}});
    // An exception from the server call leaves the coroutine here, before the local removal is
    // queued.
    co_await std::move(sending);
    // A load may have merged other documents into the file while the server answered: only this one goes.
    QCoro::Task<void> removing = store.runQueued([documentId](QList<Invoice>& stored) {
        stored.removeIf([&documentId](const Invoice& document) { return document.id == documentId; });
    });
    co_await std::move(removing);
}

} // namespace tinctoria
