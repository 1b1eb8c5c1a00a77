// Supplier payments from a bank file: reading it, knowing every archived document's terms, the matching dialog and
// the confirmation of one operation.

#include "purchases/PurchasesState.h"

#include "base/Errors.h"
#include "purchases/PurchaseBankCsv.h"
#include "purchases/PurchaseBankDialogState.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"

#include <QStringDecoder>

namespace tinctoria {

// The size limit is tested on the reported length, which may be absent, and again on the bytes
// read. Both comparisons are strict, so a file of exactly the limit passes.
QString PurchasesState::readPurchaseBankFile(const PickedFile& file)
{
    const std::optional<qint64> length = file.length();
    if (length && *length > maxPurchaseBankCsvBytes)
        throw StateError(QStringLiteral("CSV przekracza 2 MB."));
    const std::optional<QByteArray> bytes = file.readBytes();
    if (!bytes)
        throw FormatError(QStringLiteral("Nie odczytano pliku."));
    if (bytes->size() > maxPurchaseBankCsvBytes)
        throw StateError(QStringLiteral("CSV przekracza 2 MB."));
    // Stateless makes a character cut off at the end of the file count as an error instead of
    // being held for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Assigning to a QString runs the conversion, which decode() only prepares; with auto here,
    // hasError() would be asked before anything was decoded.
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        throw FormatError(QStringLiteral("Plik nie jest tekstem UTF-8."));
    return text;
}

QCoro::Task<void> PurchasesState::importBankCsv()
{
    if (!hasAccess() || m_busy)
        co_return;
    QPointer<PurchasesState> self(this);
    m_busy = true;
    rebuild();
    // Shared copies keep both stores alive across the waits below, even when the state itself is
    // destroyed meanwhile.
    const std::shared_ptr<PurchaseInvoiceStore> invoices = m_inputs.invoices;
    const std::shared_ptr<PurchasePaymentStore> payments = m_inputs.payments;
    std::exception_ptr failure;
    try {
        std::optional<PickedFile> picked;
        if (m_prompts.pickFile) {
            QCoro::Task<std::optional<PickedFile>> picking = m_prompts.pickFile({QStringLiteral("csv")});
            picked = co_await std::move(picking);
        }
        if (picked && self && self->mayContinue()) {
            // Parsed before the archive is walked, so a malformed file fails before any terms are
            // written.
            QList<PurchaseBankOperation> operations = parsePurchaseBankCsv(readPurchaseBankFile(*picked));
            // Every document whose XML is on the device gets its terms, so the match knows what is due.
            const QList<QString> numbers = invoices->rows().keys();
            // With 450 numbers the batches start at 0, 200 and 400, and mid() cuts the last one to
            // 50.
            for (qsizetype start = 0; start < numbers.size() && self && self->mayContinue(); start += 200) {
                QCoro::Task<QList<PurchaseXmlRead>> reading = invoices->readXmlDocuments(numbers.mid(start, 200));
                const QList<PurchaseXmlRead> found = co_await std::move(reading);
                for (const PurchaseXmlRead& read : found) {
                    // This leaves only the inner loop; the outer condition repeats the check and
                    // ends the walk.
                    if (!self || !self->mayContinue())
                        break;
                    // One unreadable document ends the import before the dialog opens, while terms
                    // already kept stay. The StateError is reached only when the second read does
                    // not throw.
                    if (read.failed) {
                        // Read on its own again for the reason it fails with.
                        QCoro::Task<std::optional<QByteArray>> again = invoices->readXml(read.ksefNumber);
                        co_await std::move(again);
                        throw StateError(QStringLiteral("Nie odczytano XML faktury."));
                    }
                    if (!read.invoice)
                        continue;
                    QCoro::Task<void> keeping =
                        payments->setBasis(read.ksefNumber, PurchasePaymentBasis::fromXml(*read.invoice));
                    co_await std::move(keeping);
                }
            }
            if (self && self->mayContinue() && self->m_prompts.showBankDialog) {
                // The dialog state lives in this coroutine's frame and goes when the block ends,
                // so showBankDialog must complete only after its last use.
                PurchaseBankDialogState dialog(*self, std::move(operations));
                QCoro::Task<void> showing = self->m_prompts.showBankDialog(dialog);
                co_await std::move(showing);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Success, a cancelled picker and a failure all meet here, so busy is cleared on each path.
    endAction(self, failure);
}

QCoro::Task<void> PurchasesState::confirmBankEntries(PurchaseBankDialogState& dialog, PurchaseBankOperation operation,
                                                     QList<PurchaseInvoiceMeta> candidates)
{
    // Any entry in progress blocks the whole dialog, not just the same operation. Zero or several
    // candidates return without a message.
    if (!hasAccess() || !dialog.inProgress().isEmpty() || candidates.size() != 1)
        co_return;
    QPointer<PurchasesState> self(this);
    // The dialog comes by reference and may be gone after the wait, unlike the operation and
    // candidates, which are the coroutine's own copies.
    QPointer<PurchaseBankDialogState> shownDialog(&dialog);
    const std::shared_ptr<PurchaseInvoiceStore> invoices = m_inputs.invoices;
    const std::shared_ptr<PurchasePaymentStore> payments = m_inputs.payments;
    const QString id = purchaseBankEntryId(operation, invoices->scopeKey());
    dialog.setInProgress(id, true);
    dialog.rebuild();
    std::optional<QString> message;
    try {
        const PurchaseInvoiceMeta& candidate = candidates.first();
        const std::optional<PurchasePaymentBasis> basis = payments->basisOf(candidate);
        if (!basis)
            throw StateError(QStringLiteral("Nie potwierdzono zapisu. Sprawdź oczekujące wpisy przed ponowieniem."));
        QCoro::Task<void> adding =
            payments->addPending(candidate.ksefNumber(), purchaseBankEntry(operation, *invoices, *basis),
                                 [self] { return self && self->m_shown && self->hasAccess(); });
        co_await std::move(adding);
        if (shownDialog)
            shownDialog->setConfirmed(id);
    } catch (const PurchasePaymentError&) {
        // Caught ahead of StateError, so the general message replaces this error's own text.
        message = QStringLiteral("Nie potwierdzono zapisu. Sprawdź oczekujące wpisy przed ponowieniem.");
    } catch (const StateError& error) {
        message = error.message();
    } catch (...) {
        message = QStringLiteral("Nie potwierdzono zapisu. Sprawdź oczekujące wpisy przed ponowieniem.");
    }
    if (message && self && self->m_shown && self->m_prompts.notify)
        self->m_prompts.notify(*message);
    // Runs after success and failure alike; an id left in progress would make the check at the top
    // refuse every later confirmation in this dialog.
    if (shownDialog) {
        shownDialog->setInProgress(id, false);
        shownDialog->rebuild();
    }
}

} // namespace tinctoria
