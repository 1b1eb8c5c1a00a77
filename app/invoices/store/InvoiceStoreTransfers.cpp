// The transfers of whole registers into the shared one: the documents kept only on this device, and a JSON copy.

#include "invoices/store/InvoiceStore.h"

#include "backend/BackendClient.h"
#include "invoices/model/InvoiceValidation.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>

namespace tinctoria {

namespace {

// Only the id is read, so the rows may carry further columns. An answer that is no list throws
// instead of counting as an empty register, which would make every document look absent.
QSet<QString> idsOfRows(const QByteArray& body)
{
    const Json rows = json::parse(body);
    if (!rows.is_array())
        throw FormatError(QStringLiteral("sales_invoices: the answer is no list"));
    QSet<QString> ids;
    ids.reserve(qsizetype(rows.size()));
    for (const Json& row : rows)
        ids.insert(json::requireString(json::requireMap(row, "sales_invoices row"), "id"));
    return ids;
}

// The document as the store itself would write it, with no revision of the shared register yet.
Json transferPayload(const Invoice& document)
{
    Invoice fresh = document;
    fresh.revision = 0;
    // The mark of an unsent local copy has no place in what the shared register receives.
    fresh.pendingSync = false;
    return Invoice::fromJson(fresh.toJson()).toJson();
}

// The copy must already be known to be an object. Each end() test stands before the access it
// guards, and a version written as 1.0 or "1" is refused because it is no integer.
bool isCopyOfCompany(const Json& copy, const QString& companyId)
{
    const auto company = copy.find("companyId");
    const auto version = copy.find("version");
    return company != copy.end() && company->is_string() && json::qstr(company->get<std::string>()) == companyId
           && version != copy.end() && version->is_number_integer() && version->get<qint64>() == 1;
}

} // namespace

QCoro::Task<QSet<QString>> InvoiceStore::readServerIds(QString columns)
{
    QCoro::Task<QByteArray> reading = m_client.from(QStringLiteral("sales_invoices"))
                                          .select(columns)
                                          .eq(QStringLiteral("company_id"), companyId())
                                          .executeBody();
    const QByteArray body = co_await std::move(reading);
    QFuture<QSet<QString>> decoding = runOnWorker([body] { return idsOfRows(body); });
    co_return co_await decoding;
}

QCoro::Task<void> InvoiceStore::sendTransfer(Invoice document)
{
    const QString action = document.state == u"issued" ? QStringLiteral("import") : QStringLiteral("save");
    // Each document travels as its own journaled operation under a new id. If an earlier journal
    // is found, that one is sent and this call is refused, which ends the transfer.
    QCoro::Task<Json> sending = runOperation(action, transferPayload(document));
    co_await std::move(sending);
}

QCoro::Task<void> InvoiceStore::moveLocalToSharedRegister()
{
    // The local list is a snapshot taken before the server is asked.
    QCoro::Task<QList<Invoice>> reading = readLocalRegister();
    const QList<Invoice> local = co_await std::move(reading);
    QCoro::Task<QSet<QString>> asking = readServerIds(QStringLiteral("id"));
    const QSet<QString> present = co_await std::move(asking);
    for (const Invoice& document : local) {
        // Presence goes by id alone, even if the contents differ. This also lets a stopped move be
        // repeated: if A was sent and B failed, the next run finds A present and goes on from B.
        if (present.contains(document.id))
            continue;
        QCoro::Task<void> sending = sendTransfer(document);
        co_await std::move(sending);
    }
    // Loading again merges what the server now holds into the local file, and refreshes the notice
    // and the offline flag.
    QCoro::Task<QList<Invoice>> loading = loadInvoices();
    co_await std::move(loading);
}

QCoro::Task<void> InvoiceStore::importJsonCopy(Json copy)
{
    json::requireMap(copy, "invoices copy");
    // Company and version are checked before the backend is contacted, so a foreign copy causes no
    // request.
    if (!isCopyOfCompany(copy, companyId()))
        throw StateError(QStringLiteral("Kopia należy do innej lakierni lub ma inny format."));
    QCoro::Task<QSet<QString>> asking = readServerIds(QStringLiteral("id,number"));
    const QSet<QString> present = co_await std::move(asking);
    const auto invoices = copy.find("invoices");
    if (invoices == copy.end() || !invoices->is_array())
        throw FormatError(QStringLiteral("invoices copy: \"invoices\" is no list"));
    // Documents are decoded, checked and sent one at a time: when the third is malformed, the
    // first two have already been sent if the server lacked them.
    for (const Json& element : *invoices) {
        const Invoice document = Invoice::fromJson(element);
        // Tested before the presence check, so a document of another company stops the import even
        // if its id is already on the server.
        if (document.companyId != companyId())
            throw StateError(QStringLiteral("Niezgodna lakiernia w kopii."));
        if (present.contains(document.id))
            continue;
        // Only issued documents are validated; drafts may still be incomplete.
        if (document.state == u"issued")
            validateInvoice(document);
        QCoro::Task<void> sending = sendTransfer(document);
        co_await std::move(sending);
    }
    QCoro::Task<QList<Invoice>> loading = loadInvoices();
    co_await std::move(loading);
}

} // namespace tinctoria
