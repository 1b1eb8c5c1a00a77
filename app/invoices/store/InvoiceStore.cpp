/*
 * Sends changes of invoices and settings to the backend through a journal beside the register.
 * runOperation waits its turn and takes the lock file in runRpcExclusive, then sendJournaled
 * writes the journal and sendJournal makes the call. The journal goes once the backend has
 * answered or refused; after any other failure it stays, and the next operation resends it before
 * anything new may be sent. saveOrIssue also keeps the document in the local register before the
 * call, so a draft outlives a lost connection.
 */
#include "invoices/store/InvoiceStore.h"

#include "backend/BackendClient.h"
#include "base/Errors.h"
#include "base/Ids.h"
#include "invoices/model/InvoiceValidation.h"
#include "invoices/store/InvoiceErrors.h"
#include "invoices/store/InvoiceRegisterFiles.h"
#include "invoices/store/InvoiceStoreTexts.h"
#include "invoices/store/RegisterQueue.h"
#include "sync/AtomicJsonFile.h"
#include "sync/DurableFile.h"
#include "sync/FileError.h"
#include "sync/FileLock.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace tinctoria {

namespace {

void createRegisterFolder(const QString& registerFile)
{
    const QString folder = QFileInfo(registerFile).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("Nie można utworzyć folderu"), folder,
                        std::make_error_code(std::errc::io_error));
}

// The parameters are taken by value because the coroutine goes on after the caller's arguments may
// be gone. The lock is a local of the coroutine, so it is held until the action has ended or
// thrown.
QCoro::Task<void> runUnderRpcLock(QString registerFile, std::function<QCoro::Task<void>()> action)
{
    // The lock file lies in the register's folder, which may not exist before the first save.
    createRegisterFolder(registerFile);
    QCoro::Task<FileLock> locking = FileLock::acquire(registerFile + registerSuffix::rpcLock());
    const FileLock lock = co_await std::move(locking);
    QCoro::Task<void> running = action();
    co_await std::move(running);
}

// The backend answered and refused the operation: it will not be carried out, so its journal goes. An answer that
// refuses the session rather than the operation (an expired sign-in) keeps it for the next attempt.
bool isRefusalAnswer(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const BackendError& error) {
        return error.kind() == BackendErrorKind::Rest && !error.code().isEmpty() && error.httpStatus() != 401;
    } catch (...) {
        return false;
    }
}

void removeJournal(const QString& journal) { QFile::remove(journal); }

} // namespace

InvoiceStore::InvoiceStore(QString registerFile, QString companyId, BackendClient& client, QObject* parent)
    : StoreBase(parent)
    , LocalInvoiceRegister(std::move(registerFile), std::move(companyId))
    , m_client(client)
{
}

// Includes documents whose answer did not read as an invoice; recoverPendingOperation records
// those under their id with no document.
QSet<QString> InvoiceStore::resentIds() const
{
    QSet<QString> ids;
    for (auto it = m_resent.constBegin(); it != m_resent.constEnd(); ++it)
        ids.insert(it.key());
    return ids;
}

QString InvoiceStore::journalFile() const { return registerFile() + registerSuffix::journal(); }

void InvoiceStore::setOffline(bool offline)
{
    if (m_offline == offline)
        return;
    m_offline = offline;
    notify();
}

void InvoiceStore::setNotice(std::optional<QString> notice)
{
    if (m_notice == notice)
        return;
    m_notice = std::move(notice);
    notify();
}

// Waits in the queue for this register's path first and takes the lock file second. The path and
// the action are copied into the queued function, so it does not depend on this call's locals.
QCoro::Task<void> InvoiceStore::runRpcExclusive(std::function<QCoro::Task<void>()> action)
{
    const QString path = registerFile();
    std::function<QCoro::Task<void>()> locked = [path, action = std::move(action)] {
        return runUnderRpcLock(path, action);
    };
    QCoro::Task<void> queued = registerBackendQueue().run(path, std::move(locked));
    co_await std::move(queued);
}

QCoro::Task<Json> InvoiceStore::callInvoiceRpc(InvoiceOperation operation)
{
    QString function = QStringLiteral("invoice_action");
    Json params = operation.toJson();
    // This action has a backend function of its own, whose name takes the place of the "action"
    // parameter.
    if (operation.action == u"amend_before_ksef") {
        function = QStringLiteral("invoice_amend_before_ksef");
        params.erase("action");
    }
    QCoro::Task<Json> calling = m_client.rpc(function, params);
    Json answer = co_await std::move(calling);
    // This failure is not a BackendError, so sendJournal keeps the journal and the operation is
    // sent again later under the same id.
    if (!answer.is_object())
        throw FormatError(QStringLiteral("Serwer zwrócił nieprawidłową odpowiedź."));
    co_return answer;
}

// Must run while the RPC lock is held, as it does within sendJournaled; it takes no lock itself. A
// failure to resend is thrown on to the caller, and no journal at all means nothing to do.
QCoro::Task<void> InvoiceStore::recoverPendingOperation()
{
    const QString journal = journalFile();
    QFuture<std::optional<QByteArray>> reading = runOnWorker([journal] { return readWholeFileNow(journal); });
    const std::optional<QByteArray> bytes = co_await reading;
    if (!bytes)
        co_return;
    std::optional<InvoiceOperation> operation;
    try {
        operation = InvoiceOperation::fromJson(json::parse(*bytes));
    } catch (const FormatError&) {
    }
    if (!operation) {
        // A journal that does not read would refuse every later operation; it is kept aside for inspection.
        QFuture<void> setAside = runOnWorker([journal] {
            // The copy comes before the removal, which would otherwise lose the only text of the
            // operation.
            preserveDamagedFile(journal);
            removeJournal(journal);
        });
        co_await setAside;
        co_return;
    }
    QCoro::Task<Json> sending = sendJournal(*operation);
    const Json answer = co_await std::move(sending);
    // An answer without a text "id" names no document, so there is nothing to record.
    if (const auto id = answer.find("id"); id != answer.end() && id->is_string()) {
        std::optional<Invoice> answered;
        try {
            answered = Invoice::fromJson(answer);
        } catch (const FormatError&) {
        }
        m_resent.insert(json::qstr(id->get<std::string>()), answered);
    }
}

// Expects the journal of this operation to be on disk already, and removes it according to the
// outcome.
QCoro::Task<Json> InvoiceStore::sendJournal(InvoiceOperation operation)
{
    const QString journal = journalFile();
    Json answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> sending = callInvoiceRpc(std::move(operation));
        answer = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // After a time-out or a broken connection the backend may or may not have carried the
    // operation out. The journal then stays, so that the resend carries the same operation id.
    if (failure) {
        if (isRefusalAnswer(failure))
            removeJournal(journal);
        std::rethrow_exception(failure);
    }
    removeJournal(journal);
    co_return answer;
}

QCoro::Task<Json> InvoiceStore::runOperation(QString action, Json data, QString operationId)
{
    InvoiceOperation operation;
    operation.company = companyId();
    // A caller that passes its own id can repeat the operation under it; an empty id gets a new
    // one on each call.
    operation.operation = operationId.isEmpty() ? generateTimestampId() : operationId;
    operation.action = std::move(action);
    operation.data = std::move(data);
    // The exclusive action returns nothing, so the answer comes back through this shared value,
    // which all copies of the lambda point to.
    auto answer = std::make_shared<Json>();
    auto exclusive = [this, operation, answer]() -> QCoro::Task<void> { return sendJournaled(operation, answer); };
    QCoro::Task<void> running = runRpcExclusive(exclusive);
    co_await std::move(running);
    Json result = std::move(*answer);
    co_return result;
}

// Must run inside runRpcExclusive: there is one journal file per register, and two operations at
// once would overwrite each other's.
QCoro::Task<void> InvoiceStore::sendJournaled(InvoiceOperation operation, std::shared_ptr<Json> answer)
{
    const QString journal = journalFile();
    // A journal found here belongs to an earlier operation with an unknown outcome. After a
    // successful resend the new operation is still refused, because it was built on data from
    // before that resend. Without a connection the resend itself throws, and the journal keeps the
    // earlier operation.
    if (QFile::exists(journal)) {
        QCoro::Task<void> recovering = recoverPendingOperation();
        co_await std::move(recovering);
        throw StateError(QStringLiteral("Odzyskano poprzedni zapis. Odśwież dokument przed kolejną zmianą."));
    }
    const QByteArray text = json::dump(operation.toJson());
    QFuture<void> journaling = runOnWorker([journal, text] { replaceFileNow(journal, text); });
    // The journal must be written before the call starts; if writing fails, nothing is sent.
    co_await journaling;
    QCoro::Task<Json> sending = sendJournal(std::move(operation));
    *answer = co_await std::move(sending);
    setOffline(false);
}

QCoro::Task<Invoice> InvoiceStore::saveOrIssue(Invoice document, bool issue)
{
    // Only issuing validates, so an incomplete draft can still be saved.
    if (issue)
        validateInvoice(document);
    QCoro::Task<QList<Invoice>> reading = readLocalRegister();
    const QList<Invoice> stored = co_await std::move(reading);
    // An issued document is refused before its local copy is touched.
    for (const Invoice& existing : stored) {
        if (existing.id == document.id && existing.state == u"issued")
            throw StateError(QStringLiteral("Dokument jest wystawiony. Użyj korekty."));
    }
    // The local copy is marked as waiting before the call, so the content is kept whatever becomes
    // of the call. The copy sent below carries no such mark.
    Invoice pending = document;
    pending.pendingSync = true;
    QCoro::Task<Invoice> keeping = storeDraftLocally(pending);
    const Invoice kept = co_await std::move(keeping);

    Invoice sent = document;
    sent.pendingSync = false;
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> running =
            runOperation(issue ? QStringLiteral("issue") : QStringLiteral("save"), sent.toJson());
        const Json answer = co_await std::move(running);
        Invoice result = Invoice::fromJson(answer);
        // The server's version takes the place of the waiting local copy.
        QCoro::Task<void> putting = putLocal(result);
        co_await std::move(putting);
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a draft save may end well without the server, returning the waiting local copy. Issuing
    // needs the server's answer, and time-outs or refusals are thrown in both cases.
    if (!issue && isConnectionFailure(failure)) {
        setOffline(true);
        setNotice(invoiceStoreTexts::savedLocallyNotice());
        co_return kept;
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> InvoiceStore::saveSettings(Json settings)
{
    QCoro::Task<Json> running = runOperation(QStringLiteral("settings"), std::move(settings));
    Json answer = co_await std::move(running);
    // What is stored locally is the backend's answer and not the settings that were sent.
    QCoro::Task<void> saving = saveLocalSettings(std::move(answer));
    co_await std::move(saving);
}

QCoro::Task<void> recordInvoicePayment(InvoiceStore& store, QString documentId, qint64 amount, QString date,
                                       QString note, QString operationId)
{
    json::MapBuilder data(4);
    data.add("id", json::value(documentId));
    data.add("amount", amount);
    data.add("date", json::value(date));
    data.add("note", json::value(note));
    QCoro::Task<Json> paying = store.runOperation(QStringLiteral("payment"), data.take(), std::move(operationId));
    co_await std::move(paying);
    // The payment's answer is not used; the register is loaded again to bring in the change. A
    // failure here comes after the payment was accepted, so a retry needs the same operationId to
    // be recognised.
    QCoro::Task<QList<Invoice>> loading = store.loadInvoices();
    co_await std::move(loading);
}

} // namespace tinctoria
