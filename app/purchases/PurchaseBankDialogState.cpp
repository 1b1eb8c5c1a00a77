/*
 * Derives what the dialog shows from the bank operations, the current stores and two sets of ids
 * kept while it is open. items() computes everything afresh, and confirm() goes through it again
 * before handing the operation and its candidates to the screen. The setters only change the sets;
 * rebuild() has to follow for listeners of changed() to redraw.
 */
#include "purchases/PurchaseBankDialogState.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/PurchasesState.h"

namespace tinctoria {

PurchaseBankDialogState::PurchaseBankDialogState(PurchasesState& screen, QList<PurchaseBankOperation> operations,
                                                 QObject* parent)
    : QObject(parent)
    , m_screen(&screen)
    , m_operations(std::move(operations))
{
}

QList<PurchaseBankItem> PurchaseBankDialogState::items() const
{
    // The result keeps the order of m_operations, since confirm() uses one position for both
    // lists. It is empty once the screen has been destroyed.
    QList<PurchaseBankItem> items;
    if (!m_screen)
        return items;
    const PurchaseInvoiceStore& invoices = m_screen->invoiceStore();
    const PurchasePaymentStore& payments = m_screen->paymentStore();
    // One index and one time serve the whole pass, so all items are judged against the same rows
    // and the same day.
    const PurchaseBankIndex index(invoices);
    const Instant now = Clock::nowLocal();
    const QString scope = invoices.scopeKey();
    // The ids of every committed entry, once for all items.
    QSet<QString> committed;
    for (const QString& document : payments.committedDocumentKeys())
        for (const PurchasePaymentEntry& entry : payments.committedEntries(document))
            committed.insert(entry.id());
    const bool access = m_screen->hasAccess();
    items.reserve(m_operations.size());
    for (const PurchaseBankOperation& operation : m_operations) {
        PurchaseBankItem item;
        item.operation = operation;
        item.entryId = purchaseBankEntryId(operation, scope);
        item.candidates = matchPurchaseBankOperation(operation, invoices, payments, now, index);
        // The confirmed set covers an operation confirmed in this dialog even if the store does
        // not list its entry as committed.
        item.saved = committed.contains(item.entryId) || m_confirmed.contains(item.entryId);
        item.title = operation.date + QStringLiteral(" · ") + formatMinorUnitsBig(operation.amount) + QLatin1Char(' ')
                     + operation.currency;
        item.subtitle = operation.invoiceNumber + QStringLiteral(" · NIP ") + operation.nip + QLatin1Char('\n');
        if (item.saved)
            item.subtitle += QStringLiteral("Operacja już zapisana. Sprawdź historię przed korektą.");
        else if (item.candidates.size() == 1)
            item.subtitle += QStringLiteral("Dopasowano: ") + item.candidates.first().invoiceNumber();
        else
            item.subtitle +=
                QStringLiteral("Brak jednoznacznego dopasowania: numer, NIP, waluta i pozostała kwota muszą "
                               "się zgadzać. Najpierw pobierz lub otwórz oryginalny XML faktury.");
        // Two or more candidates are treated like none: the user is never offered a choice here.
        item.confirmShown = !item.saved && item.candidates.size() == 1 && access;
        // One running confirmation disables the button of every item, because it may change the
        // balances the others were matched against.
        item.confirmEnabled = item.confirmShown && m_inProgress.isEmpty();
        items.append(std::move(item));
    }
    return items;
}

QCoro::Task<void> PurchaseBankDialogState::confirm(qsizetype position)
{
    if (!m_screen || position < 0 || position >= m_operations.size())
        co_return;
    // The state may have changed since the last redraw, so a press on an item that is now saved,
    // ambiguous or blocked does nothing.
    const QList<PurchaseBankItem> shown = items();
    const PurchaseBankItem& item = shown.at(position);
    if (!item.confirmEnabled)
        co_return;
    QPointer<PurchasesState> screen = m_screen;
    QCoro::Task<void> confirming = screen->confirmBankEntries(*this, item.operation, item.candidates);
    co_await std::move(confirming);
}

// Each id inserted with true must be removed with false, also after a failure; otherwise
// confirming stays disabled and canClose() stays false.
void PurchaseBankDialogState::setInProgress(const QString& id, bool running)
{
    if (running)
        m_inProgress.insert(id);
    else
        m_inProgress.remove(id);
}

// Expects the entry id from purchaseBankEntryId, not the bank's operation id, because items()
// looks it up by entryId.
void PurchaseBankDialogState::setConfirmed(const QString& id) { m_confirmed.insert(id); }

} // namespace tinctoria
