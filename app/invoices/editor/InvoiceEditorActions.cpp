// The invoice editor's work that waits: saving the draft on the device, saving and issuing through the register,
// closing with the keep-draft question, and the NIP and exchange-rate lookups.

#include "invoices/editor/InvoiceEditorState.h"

#include "base/Validation.h"
#include "invoices/editor/ExchangeRateText.h"
#include "invoices/lookups/NbpRateClient.h"
#include "invoices/model/InvoiceValidation.h"
#include "invoices/store/InvoiceErrors.h"
#include "invoices/store/InvoiceStore.h"
#include "store/AppStore.h"

#include <QNetworkAccessManager>

#include <memory>

namespace tinctoria {

namespace {

const QString draftKept = QStringLiteral("Szkic zachowany na tym urządzeniu");
// requestClose() recognises a failed save by the opening words "Nie zapisano", so a new wording
// must be changed there as well.
const QString draftNotKept = QStringLiteral("Nie zapisano szkicu. Pozostań na tym ekranie i spróbuj ponownie.");

// Reduces a NIP to its ASCII digits, so that "123-456-32-18" and "1234563218" compare as equal.
QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

} // namespace

// Stores a snapshot of the inputs through the save chain and reports the outcome in m_draftStatus.
// m_changed stays set, as this is only a copy on the device and not the register's save.
QCoro::Task<void> InvoiceEditorState::autosaveDraft()
{
    if (!m_changed || m_busy || !m_inputs.invoiceStore)
        co_return;
    Invoice draft;
    try {
        draft = buildDocument();
    } catch (const std::exception&) {
        // The user meets the reason when checking or issuing.
        co_return;
    }
    draft.pendingSync = true;
    QPointer<InvoiceEditorState> self = this;
    const std::shared_ptr<InvoiceStore> invoices = m_inputs.invoiceStore;
    bool stored = false;
    try {
        // The job holds its own copies of the store pointer and the draft, so edits made while it
        // waits in the chain do not reach it.
        QCoro::Task<void> saving = m_saveChain.run([invoices, draft]() -> QCoro::Task<void> {
            QCoro::Task<Invoice> keeping = invoices->storeDraftLocally(draft);
            co_await std::move(keeping);
        });
        co_await std::move(saving);
        stored = true;
    } catch (const std::exception&) {
    }
    // The editor may have been destroyed during the wait, so self is tested before any member is
    // read.
    if (!self || !m_shown)
        co_return;
    m_draftStatus = stored ? draftKept : draftNotKept;
    notify();
}

// Flags and result are set before the signal, so that a slot on finished() already finds them. An
// empty result means the editor closed without a document stored by saveOrIssue().
void InvoiceEditorState::finish(std::optional<Invoice> result)
{
    m_closing = true;
    m_result = std::move(result);
    m_autosaveTimer.stop();
    emit finished();
}

// Issuing needs a confirmed preview; saving does not. The call returns silently when it may not
// run.
QCoro::Task<void> InvoiceEditorState::saveOrIssue(bool issue)
{
    if (m_busy || m_lookupRunning || (issue && !m_previewConfirmed) || !m_inputs.invoiceStore)
        co_return;
    m_autosaveTimer.stop();
    // Set before the first wait: from here on autosaves, lookups, closing and a second save all
    // turn back at their own check.
    m_busy = true;
    m_errorText.reset();
    notify();
    QPointer<InvoiceEditorState> self = this;
    const std::shared_ptr<InvoiceStore> invoices = m_inputs.invoiceStore;

    // An automatic save still running ends first, so it cannot land over the stored document.
    QCoro::Task<void> waiting = m_saveChain.run([]() -> QCoro::Task<void> { co_return; });
    co_await std::move(waiting);
    if (!self)
        co_return;

    // A failure is kept as text rather than thrown on, so both outcomes pass the check for a
    // destroyed editor and the release of m_busy below.
    std::optional<Invoice> stored;
    std::optional<QString> failure;
    try {
        // Building stays inside the try because a field that cannot be read throws, and here the
        // user gets the message. Full validation is for issuing only; a draft may be incomplete.
        const Invoice document = buildDocument();
        if (issue)
            validateInvoice(document);
        QCoro::Task<Invoice> storing = invoices->saveOrIssue(document, issue);
        stored = co_await std::move(storing);
    } catch (const std::exception& error) {
        failure = invoiceErrorMessage(error);
    }
    if (!self)
        co_return;
    m_busy = false;
    if (stored) {
        // The stored version becomes the editor's document even when the editor is no longer
        // shown. After a failure m_changed is left alone, so closing still asks about the draft.
        m_document = *stored;
        m_changed = false;
        if (m_shown)
            finish(stored);
        co_return;
    }
    if (m_shown)
        m_errorText = failure;
    notify();
}

// Moves on only from a step that passes its checks; on the preview, moving on means issuing.
QCoro::Task<void> InvoiceEditorState::nextStep()
{
    if (!validateStep())
        co_return;
    if (m_step == previewStep) {
        QCoro::Task<void> issuing = saveOrIssue(true);
        co_await std::move(issuing);
        co_return;
    }
    // The wide layout jumps straight to the preview, while the narrow one goes through the steps
    // one by one.
    m_step = m_wideLayout ? previewStep : m_step + 1;
    notify();
    emit stepEntered();
}

// Closes at once when nothing was changed. Otherwise the user must agree to keep the draft and the
// save must not have failed; a false answer leaves the editor open and discards nothing.
QCoro::Task<void> InvoiceEditorState::requestClose()
{
    if (m_busy || m_lookupRunning)
        co_return;
    QPointer<InvoiceEditorState> self = this;
    if (m_changed) {
        if (!askKeepDraft)
            co_return;
        QCoro::Task<bool> asking = askKeepDraft();
        const bool keep = co_await std::move(asking);
        // The question may stay open for a while, so the conditions tested at the start are tested
        // again.
        if (!self || !keep || m_busy || m_lookupRunning)
            co_return;
        QCoro::Task<void> saving = autosaveDraft();
        co_await std::move(saving);
        // An empty job at the end of the chain waits for the saves queued before it, including one
        // that autosaveDraft() did not start itself.
        QCoro::Task<void> settled = m_saveChain.run([]() -> QCoro::Task<void> { co_return; });
        co_await std::move(settled);
        if (!self)
            co_return;
        if (m_draftStatus.startsWith(QStringLiteral("Nie zapisano")))
            co_return;
    }
    if (m_shown)
        finish(std::nullopt);
}

QCoro::Task<void> InvoiceEditorState::fetchExchangeRate()
{
    if (m_lookupRunning || m_busy)
        co_return;
    // Remembered to tell whether the answer still fits: if the currency or the basis date changes
    // during the request, the rate is dropped.
    const QString currency = m_currency;
    const QString basis = rateBasisDate();
    m_lookupRunning = true;
    notify();
    QPointer<InvoiceEditorState> self = this;
    // A client of its own for this one call, closed when the call ends.
    auto http = std::make_unique<QNetworkAccessManager>();
    std::optional<NbpRate> answer;
    std::optional<QString> failure;
    try {
        NbpRateClient client(*http, m_inputs.nbpHost);
        QCoro::Task<NbpRate> fetching = client.fetchRate(currency, basis);
        answer = co_await std::move(fetching);
    } catch (const std::exception& error) {
        failure = invoiceErrorMessage(error);
    }
    http.reset();
    if (!self)
        co_return;
    m_lookupRunning = false;
    if (m_shown && answer && m_currency == currency && rateBasisDate() == basis) {
        try {
            // Built aside and assigned only when complete: if parseRateMicros() rejects the text,
            // the previous rate remains. "4.2512" is stored as 4251200.
            Json rate = Json::object();
            rate["fxRateMicros"] = parseRateMicros(answer->rate);
            rate["fxDate"] = json::utf8(answer->date);
            rate["fxTable"] = json::utf8(answer->table);
            rate["fxBasisDate"] = json::utf8(basis);
            m_exchangeRate = std::move(rate);
            // The earlier confirmation applied to the former rate, so the new one must be
            // confirmed again.
            m_fxConfirmed = false;
            m_errorText.reset();
            markChanged();
            co_return;
        } catch (const std::exception& error) {
            failure = invoiceErrorMessage(error);
        }
    }
    if (m_shown && failure)
        m_errorText = failure;
    notify();
}

// Fills the buyer's fields from the company register by NIP; not available on a correction. The
// typed entries are replaced only after the answer is accepted.
QCoro::Task<void> InvoiceEditorState::lookupBuyerByNip()
{
    if (m_lookupRunning || m_busy || isCorrection())
        co_return;
    const QString nip = text(QStringLiteral("buyerNip")).trimmed();
    if (!isValidNip(nip)) {
        m_errorText = QStringLiteral("Wpisz poprawny NIP, aby pobrać dane firmy.");
        notify();
        co_return;
    }
    m_lookupRunning = true;
    m_errorText.reset();
    notify();
    QPointer<InvoiceEditorState> self = this;
    const QString failureText = QStringLiteral("Nie udało się pobrać danych firmy. Twoje wpisy pozostały zachowane — "
                                               "możesz uzupełnić je ręcznie.");
    std::optional<CompanyLookupResult> answer;
    try {
        QCoro::Task<CompanyLookupResult> looking = m_inputs.store->lookupCompanyByNip(nip);
        answer = co_await std::move(looking);
    } catch (const std::exception&) {
    }
    if (!self || !m_shown)
        co_return;
    m_lookupRunning = false;
    // The answer must carry a name, must not name another NIP, and must still match the field,
    // which the user may have edited meanwhile. An exception leaves no answer and ends in the same
    // message.
    const bool accepted = answer && !answer->name.trimmed().isEmpty()
                          && (answer->nip.isEmpty() || digitsOf(answer->nip) == digitsOf(nip))
                          && text(QStringLiteral("buyerNip")).trimmed() == nip;
    if (!accepted) {
        m_errorText = failureText;
        notify();
        co_return;
    }
    m_errorText.reset();
    setText(QStringLiteral("buyerName"), answer->name);
    // A blank address in the answer does not wipe out the one already typed.
    if (!answer->address.trimmed().isEmpty())
        setText(QStringLiteral("buyerAddress"), answer->address);
    setText(QStringLiteral("buyerNip"), answer->nip.isEmpty() ? nip : answer->nip);
    notify();
    emit notice(QStringLiteral("Pobrano dane firmy. Sprawdź nazwę i adres przed wystawieniem."));
}

} // namespace tinctoria
