/*
 * Brings the device's register and settings up to date from the backend, falling back to the local
 * files when that fails. A document load reads the local register first, then sends any journal
 * left over, and only then fetches the server's rows, so that the fetched list already reflects
 * the journaled change. The rows are merged through the queued register write, and the outcome
 * sets the offline flag and the notice. Settings take a simpler path that touches neither of
 * these.
 */
#include "invoices/store/InvoiceStore.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "base/Errors.h"
#include "invoices/store/InvoiceErrors.h"
#include "invoices/store/InvoiceRegisterFiles.h"
#include "invoices/store/InvoiceRegisterMerge.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>

#include <memory>

namespace tinctoria {

namespace {

QString damagedRegisterNotice()
{
    return QStringLiteral("Plik rejestru faktur był uszkodzony. Jego kopię zachowano obok rejestru, a dokumenty "
                          "wczytano z serwera.");
}

// A row without a payload throws and rejects the whole answer, so a partial list never reaches the
// merge.
QList<Invoice> invoicesOfRows(const QByteArray& body)
{
    const Json rows = json::parse(body);
    if (!rows.is_array())
        throw FormatError(QStringLiteral("Serwer zwrócił nieprawidłową odpowiedź."));
    QList<Invoice> documents;
    documents.reserve(qsizetype(rows.size()));
    for (const Json& row : rows) {
        json::requireMap(row, "sales_invoices");
        const auto payload = row.find("payload");
        if (payload == row.end())
            throw FormatError(QStringLiteral("Pole \"payload\": brak wymaganej wartości"));
        documents.append(Invoice::fromJson(*payload));
    }
    return documents;
}

// Rethrows the stored exception to sort it by type. With three local documents only a Rest error
// with code 42501 gives true; with none, every Rest error does.
bool passesLoadRefusalOn(const std::exception_ptr& failure, bool localIsEmpty)
{
    try {
        std::rethrow_exception(failure);
    } catch (const BackendError& error) {
        return error.kind() == BackendErrorKind::Rest && (localIsEmpty || error.code() == u"42501");
    } catch (...) {
        return false;
    }
}

} // namespace

QCoro::Task<QList<Invoice>> InvoiceStore::readServerDocuments()
{
    QCoro::Task<QByteArray> reading = m_client.from(QStringLiteral("sales_invoices"))
                                          .select(QStringLiteral("payload"))
                                          .eq(QStringLiteral("company_id"), companyId())
                                          .order(QStringLiteral("updated_at"))
                                          .executeBody();
    const QByteArray body = co_await std::move(reading);
    // The lambda holds its own copy of the body, because it runs on another thread.
    QFuture<QList<Invoice>> decoding = runOnWorker([body] { return invoicesOfRows(body); });
    co_return co_await decoding;
}

QCoro::Task<QList<Invoice>> InvoiceStore::loadInvoices()
{
    const QString path = registerFile();
    QList<Invoice> local;
    bool damaged = false;
    try {
        QCoro::Task<QList<Invoice>> reading = readLocalRegister();
        local = co_await std::move(reading);
    } catch (const FormatError&) {
        // C++ allows no co_await inside a handler, so a flag carries the finding to the repair
        // below. Failures other than FormatError leave the method here, before the backend is
        // asked.
        damaged = true;
    }
    if (damaged) {
        QCoro::Task<bool> settingAside = setAsideDamagedRegister();
        // From here the flag tells whether the file was really removed, which decides the notice
        // after the merge.
        damaged = co_await std::move(settingAside);
    }

    std::exception_ptr failure;
    try {
        QCoro::Task<void> recovering = runRpcExclusive([this] { return recoverPendingOperation(); });
        co_await std::move(recovering);
        QCoro::Task<QList<Invoice>> fetching = readServerDocuments();
        QList<Invoice> server = co_await std::move(fetching);
        setNotice(std::nullopt);

        // The merge runs on the register as it stands under its lock, so a draft stored meanwhile is merged too.
        auto merged = std::make_shared<InvoiceRegisterMerge>();
        // The change runs on a worker thread, so it owns copies of what it reads; the shared
        // pointer brings the merge result back out.
        QCoro::Task<void> writing =
            runQueued([path, server = std::move(server), resent = m_resent, merged](QList<Invoice>& documents) {
                *merged = mergeInvoiceRegister(documents, server, resent);
                // Conflict copies are written before the register is replaced: a throw here leaves
                // the register unchanged, so no draft is overwritten without its copy.
                appendInvoiceConflictsNow(path, merged->conflicts);
                documents = merged->documents;
            });
        co_await std::move(writing);
        // Reached only once the merged register is written; a failed load keeps these entries for
        // the next merge.
        m_resent.clear();
        setOffline(false);
        // The merge's own notice wins over the one about the damaged file.
        setNotice(merged->notice ? merged->notice : damaged ? std::optional(damagedRegisterNotice()) : std::nullopt);
        QList<Invoice> result = std::move(merged->documents);
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    setOffline(true);
    setNotice(invoiceErrorMessage(failure));
    if (passesLoadRefusalOn(failure, local.isEmpty()))
        std::rethrow_exception(failure);
    co_return local;
}

QCoro::Task<Json> InvoiceStore::loadSettings()
{
    bool loaded = false;
    Json settings = Json::object();
    try {
        QCoro::Task<std::optional<Json>> reading = m_client.from(QStringLiteral("invoice_settings"))
                                                       .select(QStringLiteral("payload"))
                                                       .eq(QStringLiteral("company_id"), companyId())
                                                       .maybeSingle();
        const std::optional<Json> row = co_await std::move(reading);
        // No row and a null payload both leave the empty object, which then replaces the local
        // copy as well.
        if (row) {
            const Json payload = json::valueOrNull(json::requireMap(*row, "invoice_settings"), "payload");
            if (!payload.is_null())
                settings = json::requireMap(payload, "payload");
        }
        QCoro::Task<void> saving = saveLocalSettings(settings);
        co_await std::move(saving);
        // Set only after the local copy is written, so a failed write also leads to the fallback
        // read.
        loaded = true;
    } catch (const std::exception&) {
    }
    if (loaded)
        co_return settings;
    QCoro::Task<Json> fallback = readLocalSettings();
    co_return co_await std::move(fallback);
}

} // namespace tinctoria
