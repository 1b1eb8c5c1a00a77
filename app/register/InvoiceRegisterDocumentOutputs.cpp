// The register's commands that hand a document on: its PDF saved, printed and shared, its details with the
// history, a payment reminder, and the deletion of a draft.

#include "register/InvoiceRegisterState.h"

#include "base/Errors.h"
#include "invoices/model/InvoiceKindLabel.h"
#include "register/DocumentHistory.h"
#include "register/DocumentOutputNames.h"
#include "register/InvoiceRegisterHost.h"
#include "register/PaymentReminder.h"
#include "store/AppStore.h"
#include "sync/BackupFolders.h"
#include "sync/DurableFile.h"
#include "sync/ManualBackup.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>

namespace tinctoria {

// A document without a number is named by its id, which keeps several drafts apart: id a1 gives
// szkic_a1 before sanitizing. The extension is added afterwards, so sanitizing cannot change it.
QString documentPdfFileName(const Invoice& document)
{
    const QString name = document.number.isEmpty() ? QStringLiteral("szkic_") + document.id : document.number;
    return sanitizeFileName(name) + QStringLiteral(".pdf");
}

QString documentPrintJobName(const Invoice& document)
{
    return document.number.isEmpty() ? QStringLiteral("Szkic") : document.number;
}

QString documentShareSubject(const Invoice& document)
{
    return invoiceKindLabel(document.kind) + QLatin1Char(' ') + document.number;
}

// Fills in what works without the screen: saving, the temporary folder and the clipboard. The PDF
// builder, print, share and openLink are not assigned here; the commands below test the first
// three before they call them.
RegisterDocumentOutputs defaultRegisterDocumentOutputs()
{
    RegisterDocumentOutputs outputs;
    outputs.saveDocumentsFile = &saveDocumentsFile;
    outputs.temporaryFolder = &QDir::tempPath;
    outputs.copyText = [](const QString& text) {
        // The clipboard belongs to a GUI application. With no application object, or only a core
        // one, the cast gives null and the call does nothing.
        if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            application->clipboard()->setText(text);
    };
    return outputs;
}

namespace {

// The PDF of the document; the screen gives the register its builder.
QCoro::Task<QByteArray> documentPdf(const RegisterDocumentOutputs& outputs, Invoice document)
{
    // All three callers await this inside runAction, so a missing builder fails there, with a text
    // meant for the user.
    if (!outputs.buildPdf)
        throw StateError(QStringLiteral("Nie przygotowano PDF dokumentu."));
    QCoro::Task<QByteArray> building = outputs.buildPdf(std::move(document));
    co_return co_await std::move(building);
}

} // namespace

// The PDF is built and saved from copies of the outputs and the document, so the file is still
// written if the register goes away during the build; only the message is dropped then.
QCoro::Task<void> InvoiceRegisterState::savePdf(Invoice document)
{
    QPointer<InvoiceRegisterState> self = this;
    const RegisterDocumentOutputs outputs = m_services.outputs;
    // The lambda is itself a coroutine, and its captures live in the lambda object, not in the
    // coroutine's frame. runAction therefore has to keep the callable alive until the task has
    // finished; the same holds for printing and sharing.
    QCoro::Task<void> running = runAction([self, outputs, document]() -> QCoro::Task<void> {
        QCoro::Task<QByteArray> building = documentPdf(outputs, document);
        const QByteArray pdf = co_await std::move(building);
        const QString path = outputs.saveDocumentsFile(documentPdfFileName(document), pdf);
        if (self)
            self->showSnack(QStringLiteral("PDF zapisany: ") + path);
    });
    co_await std::move(running);
}

QCoro::Task<void> InvoiceRegisterState::printDocument(Invoice document)
{
    const RegisterDocumentOutputs outputs = m_services.outputs;
    QCoro::Task<void> running = runAction([outputs, document]() -> QCoro::Task<void> {
        // Tested before the PDF is built, so an unavailable printer costs no rendering.
        if (!outputs.print)
            throw StateError(QStringLiteral("Drukowanie nie jest dostępne na tym urządzeniu."));
        QCoro::Task<QByteArray> building = documentPdf(outputs, document);
        QByteArray pdf = co_await std::move(building);
        // The returned bool is not used: a print that reports false ends the command just like one
        // that reports true.
        QCoro::Task<bool> printing = outputs.print(std::move(pdf), documentPrintJobName(document));
        co_await std::move(printing);
    });
    co_await std::move(running);
}

QCoro::Task<void> InvoiceRegisterState::shareCommand(Invoice document)
{
    const RegisterDocumentOutputs outputs = m_services.outputs;
    QCoro::Task<void> running = runAction([outputs, document]() -> QCoro::Task<void> {
        if (!outputs.share)
            throw StateError(QStringLiteral("Udostępnianie nie jest dostępne na tym urządzeniu."));
        QCoro::Task<QByteArray> building = documentPdf(outputs, document);
        QByteArray pdf = co_await std::move(building);
        // The name depends only on the document's id, so sharing the same document again replaces
        // its earlier copy instead of piling up files.
        const QString path =
            outputs.temporaryFolder() + QStringLiteral("/tinctoria-") + document.id + QStringLiteral(".pdf");
        // The file has to be written before share gets its path. Nothing here removes it
        // afterwards.
        replaceFileNow(path, pdf);
        QCoro::Task<void> sharing = outputs.share(path, std::move(pdf), documentShareSubject(document));
        co_await std::move(sharing);
    });
    co_await std::move(running);
}

// The history is an extra: with no invoice store, or when reading fails, the details open with an
// empty list. The host is tested only after the read, once the register is known to exist still.
QCoro::Task<void> InvoiceRegisterState::showHistory(Invoice document)
{
    QPointer<InvoiceRegisterState> self = this;
    QList<Json> history;
    if (m_ownedStore) {
        try {
            QCoro::Task<QList<Json>> reading = fetchHistory(m_store.backend(), m_ownedStore->companyId(), document.id);
            history = co_await std::move(reading);
        } catch (const std::exception&) {
            // Without its history the document is shown all the same.
            history.clear();
        }
    }
    if (!self || !isShown() || !m_host)
        co_return;
    QCoro::Task<void> showing = m_host->showDocumentDetails(std::move(document), std::move(history));
    co_await std::move(showing);
}

QCoro::Task<void> InvoiceRegisterState::openReminder(Invoice document)
{
    if (!m_host)
        co_return;
    PaymentReminderRequest request;
    try {
        request.message = paymentReminderText(document);
    } catch (const StateError&) {
        // A document for which no reminder text can be made opens nothing and shows no message.
        co_return;
    }
    request.number = document.number;
    // The braces fill the actions by position: opening a link first, copying the text second.
    request.actions = {m_services.outputs.openLink, m_services.outputs.copyText};
    QCoro::Task<void> showing = m_host->showReminder(std::move(request));
    co_await std::move(showing);
}

// The question comes before runAction, so the deletion starts only after a confirmed answer, and
// only if the register is still shown.
QCoro::Task<void> InvoiceRegisterState::deleteDraft(Invoice document)
{
    if (!m_host || !m_ownedStore)
        co_return;
    QPointer<InvoiceRegisterState> self = this;
    QCoro::Task<bool> asking = m_host->confirmDraftDeletion();
    const bool confirmed = co_await std::move(asking);
    if (!self || !isShown() || !confirmed)
        co_return;
    // An own share in the store: deleteDraftDocument gets a plain reference, and this copy,
    // captured by the lambda, keeps the store alive even if the register lets go of its share
    // meanwhile.
    const std::shared_ptr<InvoiceStore> invoices = m_ownedStore;
    QCoro::Task<void> running = runAction([invoices, id = document.id] { return deleteDraftDocument(*invoices, id); });
    co_await std::move(running);
}

} // namespace tinctoria
