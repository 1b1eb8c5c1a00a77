#pragma once

#include "base/Json.h"
#include "invoices/model/Invoice.h"
#include "invoices/store/InvoiceOperation.h"
#include "invoices/store/LocalInvoiceRegister.h"
#include "store/StoreBase.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tinctoria {

class BackendClient;

// One company's sales documents: the register file on the device (LocalInvoiceRegister) and the backend's shared
// register. Every change of a document or of the settings is one operation, journaled in "<register>.pending"
// before it is sent, so that a crash or a lost connection never loses it: a journal left over is sent first at the
// next load or operation, under its own operation id. Backend operations of one register run one at a time in the
// process (the register backend queue) and across processes (a lock on "<register>.rpc-lock").
//
// The store must outlive the operations it runs; the register screen keeps it for its whole life.
class InvoiceStore : public StoreBase, public LocalInvoiceRegister {
    Q_OBJECT
public:
    InvoiceStore(QString registerFile, QString companyId, BackendClient& client, QObject* parent = nullptr);

    BackendClient& client() const noexcept { return m_client; }
    // True after a failed contact with the backend, false after a confirmed one.
    bool offline() const noexcept { return m_offline; }
    // Ids of documents whose journaled operation was sent again since the last successful load.
    QSet<QString> resentIds() const;
    // The last message of a load or of a save kept on the device only.
    const std::optional<QString>& notice() const noexcept { return m_notice; }

    // The server's documents merged with the local register, which is rewritten with the result. When the server
    // cannot be read, the local register as it is (a refusal of the owner's access, or any refusal while the device
    // holds nothing, is passed on).
    QCoro::Task<QList<Invoice>> loadInvoices();
    // The backend's settings document ({} when it has none), kept in ".settings"; the local copy when the backend
    // cannot be read.
    QCoro::Task<Json> loadSettings();

    // Runs the action alone among the backend operations of this register.
    QCoro::Task<void> runRpcExclusive(std::function<QCoro::Task<void>()> action);
    // Sends a journal left over, if any; runs inside runRpcExclusive.
    QCoro::Task<void> recoverPendingOperation();
    // Journals and sends one operation (a new id unless one is given) and gives the backend's answer. A journal
    // found first is sent instead, and the operation refused with "Odzyskano poprzedni zapis. …".
    QCoro::Task<Json> runOperation(QString action, Json data, QString operationId = {});
    // invoice_action, or invoice_amend_before_ksef for "amend_before_ksef"; the answer must be a JSON object.
    QCoro::Task<Json> callInvoiceRpc(InvoiceOperation operation);

    // Stores the document as a pending copy, sends it ("issue" after the issue checks, else "save") and keeps the
    // answered document. A save the backend cannot be reached for gives back the pending copy instead.
    QCoro::Task<Invoice> saveOrIssue(Invoice document, bool issue = false);
    // Sends the whole settings document and keeps the answer in ".settings".
    QCoro::Task<void> saveSettings(Json settings);

    // The documents of the register file that the shared register lacks, sent one by one in the file's order
    // (issued ones as "import", the others as "save"), then the register loaded again. Nothing on the server is
    // overwritten; a failure stops the move where it happened.
    QCoro::Task<void> moveLocalToSharedRegister();
    // The same transfer from a JSON copy of this company ({"version": 1, "companyId", "invoices"}): the documents
    // the shared register lacks, each issued one checked first. Throws StateError with the text to show.
    QCoro::Task<void> importJsonCopy(Json copy);

private:
    QString journalFile() const;
    // The body of runOperation, inside the exclusion: the journal first, then the request.
    QCoro::Task<void> sendJournaled(InvoiceOperation operation, std::shared_ptr<Json> answer);
    // Sends the journaled operation: its answer ends the journal, and so does the backend's refusal; any other
    // failure keeps it for the next attempt.
    QCoro::Task<Json> sendJournal(InvoiceOperation operation);
    QCoro::Task<QList<Invoice>> readServerDocuments();
    // The ids of the shared register's documents of this company.
    QCoro::Task<QSet<QString>> readServerIds(QString columns);
    QCoro::Task<void> sendTransfer(Invoice document);
    void setOffline(bool offline);
    void setNotice(std::optional<QString> notice);

    BackendClient& m_client;
    bool m_offline = false;
    // The answered document of each resent journal (none when the answer was no document), by document id.
    QHash<QString, std::optional<Invoice>> m_resent;
    std::optional<QString> m_notice;
};

// Records a payment (a negative amount is a refund) on an issued document under the given operation id, so that a
// retry from the same dialog repeats the same operation, then loads the register again.
QCoro::Task<void> recordInvoicePayment(InvoiceStore& store, QString documentId, qint64 amount, QString date,
                                       QString note, QString operationId);

} // namespace tinctoria
