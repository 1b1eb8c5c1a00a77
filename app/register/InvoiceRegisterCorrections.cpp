// The register's commands that start a new document from an existing one: a correction, a similar document (or an
// invoice from a proforma) and the final invoice of a proforma. Each opens its draft in the editor.

#include "register/InvoiceRegisterState.h"

#include "base/Formatting.h"
#include "base/Ids.h"
#include "invoices/model/SettlementInvoices.h"
#include "invoices/store/InvoiceErrors.h"
#include "register/CorrectionDraft.h"

#include <QPointer>

namespace tinctoria {

QCoro::Task<void> InvoiceRegisterState::issueCorrection(Invoice document)
{
    // The document handed over is the one corrected (a card's menu need not be the selection's); a correction is
    // taken against the first document of its chain.
    std::optional<Invoice> corrected = document;
    if (document.kind == u"correction") {
        corrected.reset();
        for (const Invoice& candidate : std::as_const(m_documents)) {
            if (candidate.id == document.originalId && candidate.companyId == document.companyId) {
                corrected = candidate;
                break;
            }
        }
        if (!corrected)
            co_return;
    }
    if (corrected->kind == u"advance") {
        for (const Invoice& candidate : std::as_const(m_documents)) {
            if (isIssuedFinalOfContract(candidate, *corrected)) {
                showSnack(QStringLiteral("Zaliczka została rozliczona. Zmianę rozlicz korektą faktury końcowej."));
                co_return;
            }
        }
    }
    std::optional<Invoice> draft;
    for (const Invoice& candidate : std::as_const(m_documents)) {
        if (isCorrectionDraftOf(candidate, *corrected)) {
            draft = candidate;
            break;
        }
    }
    if (!draft)
        draft = newCorrectionDraft(*corrected, m_documents, generateUuid(), isoDateString(today()));
    QCoro::Task<void> opening = openEditor(std::move(*draft));
    co_await std::move(opening);
}

QCoro::Task<void> InvoiceRegisterState::newSimilarDocument(Invoice source)
{
    QCoro::Task<void> opening = openEditor(similarDocumentDraft(source, generateUuid(), today()));
    co_await std::move(opening);
}

QCoro::Task<void> InvoiceRegisterState::newFinalInvoice(Invoice proforma)
{
    std::optional<Invoice> settled;
    try {
        settled = buildSettlementInvoice(finalInvoiceDraft(proforma, generateUuid(), today()), m_documents);
    } catch (const std::exception& error) {
        showSnack(invoiceErrorMessage(error));
        co_return;
    }
    QCoro::Task<void> opening = openEditor(std::move(*settled));
    co_await std::move(opening);
}

} // namespace tinctoria
