// The selection of the list and the own marks set from it: bulk marking, the comparison of a mark conflict and the
// marks step.

#include "purchases/PurchasesState.h"

#include "purchases/PurchaseInvoiceStore.h"

namespace tinctoria {

// A call that changes nothing ends before the redraw.
void PurchasesState::setSelected(const QString& ksefNumber, bool selected)
{
    if (selected == m_selection.contains(ksefNumber))
        return;
    if (selected)
        m_selection.insert(ksefNumber);
    else
        m_selection.remove(ksefNumber);
    rebuild();
}

// Adds to the selection and does not replace it, so documents selected earlier and now hidden by a
// filter stay selected.
void PurchasesState::selectVisible()
{
    if (m_busy)
        return;
    for (const PurchaseInvoiceMeta& row : visibleRows())
        m_selection.insert(row.ksefNumber());
    rebuild();
}

void PurchasesState::clearSelection()
{
    if (m_busy)
        return;
    m_selection.clear();
    rebuild();
}

// Numbers hidden by the current filters stay in m_selection but are left out here, so an action on
// this list touches only what the user can see. The result has the order of the visible list.
QList<PurchaseInvoiceMeta> PurchasesState::visibleSelected() const
{
    QList<PurchaseInvoiceMeta> out;
    if (m_selection.isEmpty())
        return out;
    for (const PurchaseInvoiceMeta& row : visibleRows()) {
        if (m_selection.contains(row.ksefNumber()))
            out.append(row);
    }
    return out;
}

// Completes at once without doing anything; the actions below still await it as their last step.
QCoro::Task<void> PurchasesState::syncMarks() { co_return; }

QCoro::Task<void> PurchasesState::syncMarksWhenIdle()
{
    if (m_busy || !hasAccess())
        co_return;
    // The step has nothing to exchange and ends without waiting: holding busy for it would only disable the
    // controls and move the focus (and with it the list) for nothing.
    QCoro::Task<void> syncing = syncMarks();
    co_await std::move(syncing);
}

// Marks are saved one after another and not as a single unit, so a failure part way leaves the
// earlier ones in place. The list is taken by value, because the selection shrinks while the loop
// runs.
QCoro::Task<void> PurchasesState::bulkMark(QList<PurchaseInvoiceMeta> documents, PurchaseStatus status)
{
    if (m_busy || !hasAccess() || documents.isEmpty())
        co_return;
    QPointer<PurchasesState> self(this);
    // Without a confirmation dialog this stays false and nothing is marked.
    bool confirmed = false;
    if (m_prompts.confirmBulkMark) {
        QCoro::Task<bool> asking = m_prompts.confirmBulkMark(int(documents.size()), status);
        confirmed = co_await std::move(asking);
    }
    // While the dialog was open the screen may have closed, access may have ended or another
    // action may have started, so all of it is tested again.
    if (!confirmed || !self || !self->mayContinue() || self->m_busy)
        co_return;
    const std::shared_ptr<PurchaseInvoiceStore> invoices = m_inputs.invoices;
    self->m_busy = true;
    self->rebuild();
    int saved = 0;
    std::exception_ptr failure;
    try {
        for (const PurchaseInvoiceMeta& document : std::as_const(documents)) {
            // Checked before every document. If access ends before the third of five, two marks
            // are saved and the message reports 2 of 5.
            if (!self || !self->mayContinue())
                throw StateError(QStringLiteral("Dostęp cofnięty."));
            const QString number = document.ksefNumber();
            // The present mark is read first and only its status replaced, so that the read flag
            // is kept.
            PurchaseInvoiceMark mark = invoices->markOf(number);
            mark.status = status;
            QCoro::Task<void> storing = invoices->setMark(number, mark);
            co_await std::move(storing);
            // A saved document leaves the selection at once, so after a failure the selected
            // documents not yet marked remain for another try.
            if (self)
                self->m_selection.remove(number);
            // Counted only after setMark has finished, so a document whose saving throws is not
            // included.
            ++saved;
        }
        if (self) {
            QCoro::Task<void> syncing = self->syncMarks();
            co_await std::move(syncing);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->m_shown)
        co_return;
    if (failure)
        self->m_errorText = QStringLiteral("Zapisano %1 z %2 oznaczeń. Pozostałe pozostają zaznaczone; sprawdź wynik "
                                           "przed ponowieniem.")
                                .arg(saved)
                                .arg(documents.size());
    self->m_busy = false;
    self->m_infoText = QStringLiteral("Zapisano oznaczenia: %1. Nie wysłano wiadomości ani dokumentów.").arg(saved);
    self->rebuild();
}

// Does nothing for a document without a conflict. The user chooses between the own mark and the
// conflicting one, and the store then settles it.
QCoro::Task<void> PurchasesState::compareConflict(PurchaseInvoiceMeta document)
{
    const QString number = document.ksefNumber();
    if (m_busy || !hasAccess() || !invoiceStore().conflicts().contains(number))
        co_return;
    QPointer<PurchasesState> self(this);
    const std::shared_ptr<PurchaseInvoiceStore> invoices = m_inputs.invoices;
    // Has three outcomes: true and false are the user's choice, and empty means no dialog or no
    // decision, which leaves the conflict as it is.
    std::optional<bool> useServer;
    if (m_prompts.compareMarks) {
        QCoro::Task<std::optional<bool>> asking =
            m_prompts.compareMarks(document, invoices->markOf(number), invoices->conflicts().value(number));
        useServer = co_await std::move(asking);
    }
    if (!useServer || !self || !self->mayContinue() || self->m_busy)
        co_return;
    self->m_busy = true;
    self->rebuild();
    std::exception_ptr failure;
    try {
        // Resolved through the local store pointer, so this step does not need the screen to stay
        // alive; the marks step after it does, and is skipped without it.
        QCoro::Task<void> resolving = invoices->resolveConflict(number, *useServer);
        co_await std::move(resolving);
        if (self) {
            QCoro::Task<void> syncing = self->syncMarks();
            co_await std::move(syncing);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    endAction(self, failure);
}

} // namespace tinctoria
