// The two hand-overs of the purchases screen: the visible list as a CSV summary and a ZIP package of the visible or
// selected documents for the accountant. Both are written only where the user chooses; nothing is sent anywhere.

#include "purchases/PurchasesState.h"

#include "base/Errors.h"
#include "einvoicing/PurchaseQueryClient.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchaseMetadataCsv.h"
#include "purchases/PurchasePaymentStore.h"

#include <stdexcept>

namespace tinctoria {

namespace {

// The most documents one package takes (the package builder's own limit).
constexpr qsizetype maxZipExportDocuments = 50;

} // namespace

// The documents are taken by value, so the count in the final message is that of the exported list
// even if filters change while the save dialog is open.
QCoro::Task<void> PurchasesState::exportPurchasesCsv(QList<PurchaseInvoiceMeta> documents)
{
    if (!hasAccess() || m_busy || documents.isEmpty())
        co_return;
    QPointer<PurchasesState> self(this);
    // The store and the save function are copied to locals, so using them does not depend on the
    // screen surviving the dialog.
    const std::shared_ptr<PurchaseInvoiceStore> invoices = m_inputs.invoices;
    const auto save = m_inputs.files.saveBytesAs;
    // Only the month of the period's first day goes into the name: a period starting on 1 March
    // 2025 gives KSeF-TEST-zakupy-2025-03.csv, whatever its last day is.
    const QDate first = m_periodFrom.toLocal().toDateTime().date();
    const QString name = QStringLiteral("KSeF-TEST-zakupy-%1-%2.csv")
                             .arg(first.year(), 4, 10, QLatin1Char('0'))
                             .arg(first.month(), 2, 10, QLatin1Char('0'));
    m_busy = true;
    m_errorText.reset();
    rebuild();
    bool failed = false;
    try {
        QByteArray bytes = buildPurchaseMetadataCsv(documents, *invoices);
        // Access is checked once more after the CSV is built; if it is gone, no dialog opens and
        // no message is shown.
        if (hasAccess()) {
            if (!save)
                throw std::runtime_error("no save dialog on this device");
            QCoro::Task<std::optional<QString>> saving = save({QStringLiteral("csv")}, std::move(bytes), name);
            // An empty path means the user closed the dialog, which is reported as a cancelled
            // export and not as an error.
            const std::optional<QString> path = co_await std::move(saving);
            if (self && self->m_shown && self->hasAccess() && self->m_prompts.notify)
                self->m_prompts.notify(path ? QStringLiteral("Zapisano %1 pozycji widocznej listy. To zestawienie "
                                                             "pomocnicze, bez oryginałów XML.")
                                                  .arg(documents.size())
                                            : QStringLiteral("Anulowano eksport."));
        }
    } catch (...) {
        // The kind of exception is not kept, since one general message covers them all.
        failed = true;
    }
    if (!self || !self->m_shown)
        co_return;
    if (failed)
        self->m_errorText = QStringLiteral("Nie zapisano CSV. Spróbuj ponownie.");
    self->m_busy = false;
    self->rebuild();
}

// The order is limit, confirmation, building, then the save dialog. Access is checked again after
// the waits, because the user or another action may have changed the state meanwhile.
QCoro::Task<void> PurchasesState::savePurchasesZip(QList<PurchaseInvoiceMeta> documents)
{
    if (!hasAccess() || m_busy)
        co_return;
    // The limit is checked before the user is asked anything: 50 documents pass, 51 are refused
    // with a message.
    if (documents.isEmpty() || documents.size() > maxZipExportDocuments) {
        m_errorText = QStringLiteral("Wybierz od 1 do 50 faktur. Zawęź okres lub wyszukiwanie.");
        rebuild();
        co_return;
    }
    QPointer<PurchasesState> self(this);
    // Without a confirmation dialog nothing is exported, and no error is shown.
    const auto confirm = m_prompts.confirmZip;
    if (!confirm)
        co_return;
    QCoro::Task<bool> asking = confirm(int(documents.size()));
    const bool confirmed = co_await std::move(asking);
    // The dialog is modal, but a pass of the automatic download may have started under it.
    if (!confirmed || !self || !self->mayContinue() || self->m_busy)
        co_return;
    // These are read through self after the dialog and kept as locals, so the package can be built
    // to its end even if the screen is destroyed meanwhile.
    const std::shared_ptr<PurchaseInvoiceStore> invoices = self->m_inputs.invoices;
    const std::shared_ptr<PurchasePaymentStore> payments = self->m_inputs.payments;
    const std::shared_ptr<const PurchaseQueryClient> client = self->m_inputs.client;
    const PurchaseFileServices files = self->m_inputs.files;
    // Busy is set only now, not while the confirmation is open, which is why it had to be tested a
    // second time above.
    self->m_busy = true;
    self->m_zipPreparing = true;
    // A cancel request left from an earlier package would otherwise make mayGoOn false from the
    // start.
    self->m_zipCancelRequested = false;
    self->m_errorText.reset();
    self->m_packageProgress = QStringLiteral("Przygotowywanie dokumentów…");
    self->rebuild();
    std::exception_ptr failure;
    try {
        if (!files.buildPackage || !files.saveBytesAs)
            throw std::runtime_error("no package builder or save dialog on this device");
        QByteArray ownPayments = payments->exportCsv(documents);
        // Handed to the package builder as its question whether to continue. It turns false when
        // the screen is gone, access is lost or cancelZip has been called.
        std::function<bool()> mayGoOn = [self] { return self && self->mayContinue() && !self->m_zipCancelRequested; };
        // Progress for a hidden or destroyed screen is dropped without stopping the work; stopping
        // is left to mayGoOn.
        std::function<void(int, int)> progress = [self](int done, int total) {
            if (!self || !self->m_shown)
                return;
            self->m_packageProgress = QStringLiteral("Przygotowano %1 z %2 faktur").arg(done).arg(total);
            self->rebuild();
        };
        QCoro::Task<QByteArray> building =
            files.buildPackage(mayGoOn, invoices, std::move(ownPayments), documents, client, progress);
        QByteArray bytes = co_await std::move(building);
        // Cancelled or access lost once the package was made: no file and no message.
        if (self && self->mayContinue() && !self->m_zipCancelRequested) {
            QCoro::Task<std::optional<QString>> saving = files.saveBytesAs(
                {QStringLiteral("zip")}, std::move(bytes), QStringLiteral("Tinctoria-KSeF-TEST-zakupy.zip"));
            const std::optional<QString> path = co_await std::move(saving);
            if (self && self->mayContinue())
                self->m_infoText =
                    path ? QStringLiteral("Zapisano paczkę %1 faktur z widocznej listy.").arg(documents.size())
                         : QStringLiteral("Anulowano zapis ZIP.");
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->m_shown)
        co_return;
    // The error is shown only to a user who still has access. A StateError brings its own message
    // for the user, while other exceptions get the general text.
    if (failure && self->hasAccess()) {
        try {
            std::rethrow_exception(failure);
        } catch (const StateError& error) {
            self->m_errorText = error.message();
        } catch (...) {
            self->m_errorText = QStringLiteral("Nie przygotowano kompletnej paczki. Spróbuj ponownie.");
        }
    }
    self->m_busy = false;
    self->m_zipPreparing = false;
    self->m_packageProgress.reset();
    self->rebuild();
}

// This only sets the flag. The running savePurchasesZip sees it through mayGoOn and before the
// save dialog, and it is that method which clears m_zipPreparing at its end.
void PurchasesState::cancelZip()
{
    if (!m_zipPreparing)
        return;
    m_zipCancelRequested = true;
    rebuild();
}

} // namespace tinctoria
