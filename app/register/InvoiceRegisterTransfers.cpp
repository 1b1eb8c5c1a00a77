// The register-wide exports and transfers that the tools dialog starts.

#include "register/InvoiceRegisterState.h"

#include "documents/SalesRegisterCsv.h"
#include "register/InvoiceExports.h"
#include "store/AppStore.h"
#include "sync/BackupCheck.h"
#include "sync/BackupTexts.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>
#include <QPointer>

namespace tinctoria {

namespace {

// Runs on a worker thread in saveJsonCopy, so it works only from its arguments and reads nothing
// of the register.
QString jsonCopyText(const QList<Invoice>& documents, const QString& companyId)
{
    Json invoices = Json::array();
    for (const Invoice& document : documents)
        invoices.push_back(document.toJson());
    json::MapBuilder copy(3);
    copy.add("version", 1);
    copy.add("companyId", json::value(companyId));
    copy.add("invoices", std::move(invoices));
    return QString::fromUtf8(json::dump(copy.take()));
}

} // namespace

QCoro::Task<void> InvoiceRegisterState::exportAccountantCsv()
{
    // The register can be destroyed while the file is being written. The pointer then reads null,
    // and the closing message is skipped.
    QPointer<InvoiceRegisterState> self = this;
    // The CSV text is built from the visible documents before the first suspension, so filtering
    // the list during the save does not change the file.
    QCoro::Task<QString> writing = exportInvoicesCsv(buildSalesRegisterCsv(visibleDocuments()));
    const QString path = co_await std::move(writing);
    if (self)
        showSnack(QStringLiteral("Zapisano: ") + path);
}

QCoro::Task<void> InvoiceRegisterState::saveJsonCopy()
{
    QPointer<InvoiceRegisterState> self = this;
    // The worker gets its own copies of the documents and the company id and never touches the
    // register from another thread. A missing company id is written as an empty text.
    QFuture<QString> encoding =
        runOnWorker([documents = m_documents, company = m_store.data().companyId.value_or(QString())] {
            return jsonCopyText(documents, company);
        });
    const QString text = co_await encoding;
    QCoro::Task<QString> writing = exportInvoicesJson(text);
    const QString path = co_await std::move(writing);
    if (self)
        showSnack(QStringLiteral("Zapisano: ") + path);
}

QCoro::Task<void> InvoiceRegisterState::restoreJsonCopy()
{
    if (!m_services.pickJsonCopy || !invoiceStore())
        co_return;
    QPointer<InvoiceRegisterState> self = this;
    // The store stays with the register while the import runs, even if the screen goes meanwhile.
    std::shared_ptr<InvoiceStore> store = m_ownedStore;
    QCoro::Task<std::optional<QString>> picking = m_services.pickJsonCopy();
    const std::optional<QString> text = co_await std::move(picking);
    // Checked again after the wait: the register may be gone, the picker may have given no text,
    // or there may be no owned store.
    if (!self || !text || !store)
        co_return;
    // Counts UTF-16 units of the text, not bytes, and stops an oversized copy before any parsing
    // starts.
    if (text->size() > maxBackupTextLength)
        throw StateError(backup_texts::tooLarge);
    QFuture<Json> decoding = runOnWorker([utf8 = text->toUtf8()] { return json::parse(utf8); });
    const Json copy = co_await decoding;
    // Nothing from here on uses the register itself, so no further check of `self` is needed.
    QCoro::Task<void> importing = store->importJsonCopy(copy);
    co_await std::move(importing);
}

QCoro::Task<void> InvoiceRegisterState::moveToSharedRegister()
{
    std::shared_ptr<InvoiceStore> store = m_ownedStore;
    if (!store)
        co_return;
    // The action captures its own share of the store, so the store lives as long as the action
    // does.
    QCoro::Task<void> running = runAction([store] { return store->moveLocalToSharedRegister(); });
    co_await std::move(running);
}

} // namespace tinctoria
