// New documents and the editor: the chooser, the order picker, and bringing what the editor stored into view.

#include "register/InvoiceRegisterState.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "invoices/editor/InvoiceMapText.h"
#include "invoices/editor/NewInvoiceDraft.h"
#include "invoices/editor/OrderDefaultLines.h"
#include "invoices/store/InvoiceErrors.h"
#include "register/InvoiceRegisterHost.h"
#include "store/AppStore.h"

#include <QPointer>

namespace tinctoria {

namespace {

// The workspace tab a stored new document or draft is shown in.
QString workspaceOfKind(const QString& kind)
{
    if (kind == u"proforma")
        return QStringLiteral("Proformy");
    if (kind == u"advance" || kind == u"final")
        return QStringLiteral("Zaliczki i rozliczenia");
    if (kind == u"correction")
        return QStringLiteral("Korekty");
    // Plain invoices land here, and so does a kind not named above.
    return QStringLiteral("Sprzedaż");
}

} // namespace

// Builds the draft from the held settings, the store's data and today's local date. Nothing is
// stored here; that is left to the editor.
Invoice InvoiceRegisterState::newDraft(const QString& kind) const
{
    return newInvoiceDraft(kind, heldSettings(), m_store.data(), Clock::nowLocal().toDateTime().date());
}

QCoro::Task<std::optional<QString>> InvoiceRegisterState::newDocumentChooser()
{
    // A missing screen gives the same answer as a dismissed dialog, so callers have one empty case
    // to handle.
    if (!m_host)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> asking = m_host->chooseNewDocument();
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<Order>> InvoiceRegisterState::orderPicker(QList<Order> orders)
{
    if (!m_host)
        co_return std::nullopt;
    QCoro::Task<std::optional<Order>> asking = m_host->pickOrder(std::move(orders));
    co_return co_await std::move(asking);
}

// Turns the chooser's answer into one of three routes: a draft filled from one order, the bundle
// of several orders, or an empty invoice or proforma. An answer that is none of these does
// nothing.
QCoro::Task<void> InvoiceRegisterState::startNewInvoice()
{
    QPointer<InvoiceRegisterState> self = this;
    QCoro::Task<std::optional<QString>> choosing = newDocumentChooser();
    const std::optional<QString> choice = co_await std::move(choosing);
    if (!self || !isShown() || !choice)
        co_return;
    if (*choice == u"order") {
        QList<Order> orders;
        // Internal orders are not offered for invoicing. The picker gets copies, so it does not
        // depend on the store's list while it is open.
        for (const Order& order : m_store.data().orders) {
            if (!order.isInternal)
                orders.append(order);
        }
        QCoro::Task<std::optional<Order>> picking = orderPicker(std::move(orders));
        const std::optional<Order> order = co_await std::move(picking);
        if (!self || !isShown() || !order)
            co_return;
        const std::optional<Customer> customer = m_store.customerForOrder(*order);
        const QString vat = invoiceMapText(heldSettings(), "vat");
        json::MapBuilder buyer(3);
        buyer.add("name", json::value(customer ? customer->name : QString()));
        buyer.add("address", json::value(customer ? customer->address : QString()));
        buyer.add("nip", json::value(customer ? customer->taxId : QString()));
        // The order's id and number go into the draft to tie it to that order; the bundle route
        // writes neither of them into its overlay.
        json::MapBuilder overlay(4);
        overlay.add("orderId", json::value(order->id));
        overlay.add("orderNumber", json::value(order->number));
        overlay.add("lines", invoiceLinesToJson(orderDefaultLines(*order, vat.isEmpty() ? QStringLiteral("23") : vat)));
        overlay.add("buyer", buyer.take());
        QCoro::Task<void> opening = openEditor(newDraft(QStringLiteral("invoice")).copyWith(overlay.take()));
        co_await std::move(opening);
        co_return;
    }
    if (*choice == u"bundle") {
        QCoro::Task<void> bundling = invoiceFromOrders();
        co_await std::move(bundling);
        co_return;
    }
    // The chooser's key is passed on as the document's kind, so for these two entries both must be
    // spelled the same.
    if (*choice == u"invoice" || *choice == u"proforma") {
        QCoro::Task<void> opening = openEditor(newDraft(*choice));
        co_await std::move(opening);
    }
}

InvoiceEditorInputs InvoiceRegisterState::editorInputs(const std::optional<Invoice>& document) const
{
    InvoiceEditorInputs inputs;
    inputs.store = &m_store;
    inputs.invoiceStore = m_ownedStore;
    inputs.settings = heldSettings();
    inputs.documents = m_documents;
    inputs.document = document;
    // The register's own order is offered only for a document started from nothing. A given
    // document, even an unsaved draft filled from an order, brings its own data.
    if (!document)
        inputs.order = m_order;
    inputs.nbpHost = m_services.nbpHost;
    return inputs;
}

// The common way into the editor for editing, new documents, corrections and final invoices. It
// shows the editor, turns the view to what was stored, then reloads the register and refreshes the
// store, even if the editor closed without storing.
QCoro::Task<void> InvoiceRegisterState::openEditor(std::optional<Invoice> document)
{
    // Repeats runCommand's test because startNewInvoice comes here without it, and after dialogs
    // during which a load may have begun.
    if (!invoiceStore() || m_acting || m_loading || !m_host)
        co_return;
    if (document && document->kind == u"advance") {
        // An advance is issued from its proforma's payments, never edited on its own: its proforma's flow runs
        // again and issues it under its own id.
        const QString contractId = document->contractId();
        for (const Invoice& candidate : m_documents) {
            if (candidate.id == contractId) {
                // The candidate is copied into the called task. The break right after the wait is
                // needed: the flow can reload the register and replace m_documents, so the loop
                // must not step on. If no proforma matches, nothing opens.
                QCoro::Task<void> advancing = issueAdvanceFromProforma(candidate, document->id);
                co_await std::move(advancing);
                break;
            }
        }
        co_return;
    }
    QPointer<InvoiceRegisterState> self = this;
    // Judged by the state before editing, since a draft may come back from the editor already
    // issued.
    const bool newOrDraft = !document || document->state == u"draft";
    std::optional<Invoice> stored;
    std::optional<QString> failure;
    try {
        QCoro::Task<std::optional<Invoice>> editing = m_host->showEditor(editorInputs(document));
        stored = co_await std::move(editing);
    } catch (const std::exception& error) {
        // A stored document the editor cannot read opens nothing; the register says why.
        failure = invoiceErrorMessage(error);
    }
    if (!self || !isShown())
        co_return;
    if (failure) {
        showSnack(*failure);
        co_return;
    }
    if (stored) {
        const Invoice& shown = *stored;
        // The currency follows every stored document. For a new one or a former draft the tab
        // changes too, the filters are cleared and it is selected, so that it is not hidden: a
        // final invoice in EUR switches to EUR and "Zaliczki i rozliczenia". An already issued
        // document leaves tab and filters alone.
        updateViewState([&shown, newOrDraft](RegisterView& view) {
            view.currency = invoiceCurrency(shown.extras);
            if (newOrDraft) {
                view.workspace = workspaceOfKind(shown.kind);
                clearFilterFields(view);
                view.selectedId = shown.id;
            }
        });
    }
    try {
        QCoro::Task<void> reloading = reload();
        co_await std::move(reloading);
    } catch (const std::exception&) {
        // The register shows the failure itself.
    }
    // The reload was another wait, so the object is tested again before m_store is used. isShown()
    // is left out: the store is refreshed even if the register is no longer in view.
    if (!self)
        co_return;
    QCoro::Task<void> refreshing = m_store.refreshAll();
    co_await std::move(refreshing);
}

} // namespace tinctoria
