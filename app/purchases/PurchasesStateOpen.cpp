// Opening a received document over the purchases screen: its XML from the archive or downloaded and archived, its
// settlement basis kept, its own mark set to opened, and its page shown until it is closed.

#include "purchases/PurchasesState.h"

#include "einvoicing/PurchaseQueryClient.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"

#include <stdexcept>

namespace tinctoria {

QCoro::Task<void> PurchasesState::openDocument(PurchaseInvoiceMeta document, bool payments)
{
    if (!hasAccess() || m_busy)
        co_return;
    QPointer<PurchasesState> self(this);
    const std::shared_ptr<PurchaseInvoiceStore> invoices = m_inputs.invoices;
    const std::shared_ptr<PurchasePaymentStore> paymentStore = m_inputs.payments;
    const std::shared_ptr<PurchaseQueryClient> client = m_inputs.client;
    const QString number = document.ksefNumber();
    m_busy = true;
    m_errorText.reset();
    rebuild();
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<std::pair<QByteArray, FaXmlInvoice>>> reading = invoices->readXmlDocument(number);
        std::optional<std::pair<QByteArray, FaXmlInvoice>> saved = co_await std::move(reading);
        if (!saved) {
            // Every screen that opens documents has a client; without one the download is simply not possible.
            if (!client)
                throw std::logic_error("no purchase query client");
            QCoro::Task<QByteArray> downloading = client->download(number);
            QByteArray bytes = co_await std::move(downloading);
            if (!self || !self->hasAccess())
                throw StateError(QStringLiteral("Dostęp do lakierni zmienił się."));
            // The archive checks the bytes as an invoice of the workshop before it writes them.
            QCoro::Task<FaXmlInvoice> writing = invoices->writeXml(number, bytes);
            FaXmlInvoice written = co_await std::move(writing);
            saved.emplace(std::move(bytes), std::move(written));
        }
        if (self) {
            self->m_parsedDocuments.insert(number, saved->second);
            ++self->m_parsedRevision;
        }
        try {
            QCoro::Task<void> storing = paymentStore->setBasis(number, PurchasePaymentBasis::fromXml(saved->second));
            co_await std::move(storing);
        } catch (...) {
            if (self)
                self->m_warningText = QStringLiteral("Nie ustalono podstawy rozliczenia tego dokumentu.");
        }
        if (self && self->mayContinue()) {
            PurchaseInvoiceMark mark = invoices->markOf(number);
            mark.read = true;
            QCoro::Task<void> marking = invoices->setMark(number, mark);
            co_await std::move(marking);
            if (self && self->mayContinue() && self->m_prompts.openPage) {
                QCoro::Task<void> showing =
                    self->m_prompts.openPage({payments, number, saved->first, std::move(saved->second)});
                co_await std::move(showing);
            }
            if (self && self->mayContinue()) {
                QCoro::Task<void> syncing = self->syncMarks();
                co_await std::move(syncing);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    endAction(self, failure);
}

} // namespace tinctoria
