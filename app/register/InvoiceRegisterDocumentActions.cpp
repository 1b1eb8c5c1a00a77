// The register's document actions that record money or issue a settlement: payments and refunds, an advance
// invoice from a proforma, and one invoice for several orders.

#include "register/InvoiceRegisterState.h"

#include "backend/BackendClient.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "base/Ids.h"
#include "invoices/editor/InvoiceMapText.h"
#include "invoices/editor/OrderDefaultLines.h"
#include "invoices/store/AdvanceDialogState.h"
#include "invoices/store/InvoiceBundle.h"
#include "invoices/store/PaymentDialogState.h"
#include "register/InvoiceRegisterHost.h"
#include "store/AppStore.h"

#include <QPointer>

namespace tinctoria {

namespace {

// After a dialog the register loads again whatever the dialog did; a failed load shows as the register's own error.
QCoro::Task<void> reloadAfterDialog(InvoiceRegisterState& state)
{
    try {
        QCoro::Task<void> reloading = state.reload();
        co_await std::move(reloading);
    } catch (const std::exception&) {
    }
}

} // namespace

qint64 InvoiceRegisterState::proformaSettledAmount(const Invoice& document) const
{
    // The qualified name is needed: inside the class the plain name finds this member first and
    // hides the free function.
    return tinctoria::proformaSettledAmount(document, m_documents);
}

// The proforma's figures decide the way on. Without a payment to invoice, the payment dialog opens
// instead and the command ends there, so the advance has to be started again afterwards. With
// everything covered only a message appears. Otherwise the advance dialog runs and the register
// loads again. A draftId makes the advance keep the id of an existing draft; without one it gets a
// new id.
QCoro::Task<void> InvoiceRegisterState::issueAdvanceFromProforma(Invoice proforma, std::optional<QString> draftId)
{
    if (!m_host || !m_ownedStore)
        co_return;
    QPointer<InvoiceRegisterState> self = this;
    // The dialog's state lives in this coroutine's frame and the host gets it by reference, so the
    // frame must last until the host's task is done. The proforma is not moved here because the
    // needsPayment branch still hands it on.
    AdvanceDialogState dialog(proforma, draftId.value_or(generateUuid()), m_documents, m_ownedStore);
    switch (advanceStart(dialog.figures())) {
    case AdvanceStart::needsPayment: {
        showSnack(advanceNeedsPaymentText());
        QCoro::Task<void> paying = showPaymentDialog(std::move(proforma));
        co_await std::move(paying);
        co_return;
    }
    case AdvanceStart::fullyCovered:
        showSnack(advanceFullyCoveredText());
        co_return;
    case AdvanceStart::open:
        break;
    }
    QCoro::Task<void> showing = m_host->showAdvanceDialog(dialog);
    co_await std::move(showing);
    // Only the object's existence is tested, not isShown(), so the register also loads again when
    // it is no longer in view.
    if (!self)
        co_return;
    QCoro::Task<void> reloading = reloadAfterDialog(*this);
    co_await std::move(reloading);
}

// Serves payments and, with refundUnallocated set, refunds. It is reached from runCommand and from
// issueAdvanceFromProforma, and it reloads after the dialog closes whether or not something was
// recorded.
QCoro::Task<void> InvoiceRegisterState::showPaymentDialog(Invoice document, bool refundUnallocated)
{
    if (!m_host || !m_ownedStore)
        co_return;
    QPointer<InvoiceRegisterState> self = this;
    AppStore* store = &m_store;
    // The refresh callback goes through the store pointer and does not capture this. The date is
    // the local calendar day at the moment the dialog opens.
    PaymentDialogState dialog(
        std::move(document), refundUnallocated, m_documents, m_ownedStore, [store] { return store->refreshAll(); },
        Clock::nowLocal().toDateTime().date());
    QCoro::Task<void> showing = m_host->showPaymentDialog(dialog);
    co_await std::move(showing);
    if (!self)
        co_return;
    QCoro::Task<void> reloading = reloadAfterDialog(*this);
    co_await std::move(reloading);
}

// Asks the server whether it supports bundles, lets the user tick orders, merges their default
// lines and opens the result in the editor as an unsaved draft. Each wait is followed by a check
// that the register still exists and is shown.
QCoro::Task<void> InvoiceRegisterState::invoiceFromOrders()
{
    if (!m_host || !m_ownedStore)
        co_return;
    QPointer<InvoiceRegisterState> self = this;
    bool supported = false;
    try {
        QCoro::Task<Json> asking = m_store.backend().rpc(QStringLiteral("invoice_tools_capabilities"),
                                                         Json{{"company", json::utf8(m_ownedStore->companyId())}});
        const Json answer = co_await std::move(asking);
        // Support must be confirmed: an answer that is no object, a flag that is not true and a
        // failed call all end in the same message.
        supported = answer.is_object() && json::isTrue(answer, "orderBundles");
    } catch (const std::exception&) {
        supported = false;
    }
    if (!self || !isShown())
        co_return;
    if (!supported) {
        showSnack(QStringLiteral("Serwer nie potwierdził obsługi faktur zbiorczych. Połącz się z internetem i "
                                 "sprawdź aktualizację zaplecza."));
        co_return;
    }
    // Kept as an own list across the dialog, so the returned ids are matched against the very
    // orders that were offered, even if the store has changed meanwhile.
    const QList<Order> candidates = bundleCandidates(m_store.data().orders, m_documents);
    BundleChoice choice(candidates);
    QCoro::Task<std::optional<QStringList>> choosing = m_host->chooseBundleOrders(choice);
    const std::optional<QStringList> ids = co_await std::move(choosing);
    if (!self || !isShown() || !ids || ids->isEmpty())
        co_return;

    // Walking the candidates instead of the ids keeps the list's order and takes each order once:
    // candidates A, B, C with ids C, A, C give A, C. Ids that match no candidate drop out, which
    // can leave nothing chosen.
    QList<Order> chosen;
    for (const Order& order : candidates) {
        if (ids->contains(order.id))
            chosen.append(order);
    }
    if (chosen.isEmpty())
        co_return;
    // The buyer comes from the first chosen order alone. If its customer is not in the store, the
    // buyer's three fields are still written, from empty texts.
    std::optional<Customer> customer;
    for (const Customer& candidate : m_store.data().customers) {
        if (candidate.id == chosen.first().customerId) {
            customer = candidate;
            break;
        }
    }
    const QString vat = invoiceMapText(heldSettings(), "vat");
    // Runs parallel to the chosen orders: entry i holds the lines of order i, and bundleDraftParts
    // gets both lists. An empty rate in the settings is replaced by "23".
    QList<QList<InvoiceLine>> linesOf;
    for (const Order& order : chosen)
        linesOf.append(orderDefaultLines(order, vat.isEmpty() ? QStringLiteral("23") : vat));
    BundleDraftParts parts;
    try {
        parts = bundleDraftParts(chosen, linesOf);
    } catch (const StateError& refusal) {
        // A StateError is a refusal worded for the user, so its text is shown as it is. Other
        // exceptions pass on to the caller.
        showSnack(refusal.message());
        co_return;
    }
    json::MapBuilder buyer(3);
    buyer.add("name", json::value(customer ? customer->name : QString()));
    buyer.add("address", json::value(customer ? customer->address : QString()));
    buyer.add("nip", json::value(customer ? customer->taxId : QString()));
    json::MapBuilder overlay(4);
    overlay.add("buyer", buyer.take());
    overlay.add("lines", invoiceLinesToJson(parts.lines));
    overlay.add("extras", std::move(parts.extras));
    overlay.add("notes", json::value(parts.notes));
    // The overlay replaces only the buyer, lines, extras and notes; the remaining fields are those
    // of the new draft.
    QCoro::Task<void> opening = openEditor(newDraft(QStringLiteral("invoice")).copyWith(overlay.take()));
    co_await std::move(opening);
}

} // namespace tinctoria
