/*
 * Shows one received invoice with its own status and note, and leads to the mark dialog and the
 * payments page. The widgets are built once; after that `render` copies the current mark and
 * access into them, called by store changes and by the coroutines here. Both coroutines may
 * outlast the page, so they hold it through a QPointer and look again after each wait.
 * `showPurchaseDocumentPage` is the way in from outside and decides between this page and the
 * payments page.
 */
#include "purchases/ui/PurchasePreviewPlaceholder.h"

#include "base/StartDetached.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchaseMarkSave.h"
#include "purchases/ui/PurchaseMarkDialog.h"
#include "purchases/ui/PurchasePaymentsScreen.h"
#include "purchases/ui/PurchaseUiText.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

// Both parts, the denied text and the content, are created whatever the access is, and `render`
// shows one of them. That way a later change of access needs no rebuilding. The texts taken from
// `m_page` are set only here, because the document does not change while the page is open.
PurchasePreviewPlaceholder::PurchasePreviewPlaceholder(QWidget* window, PurchasesState& state,
                                                       PurchaseDocumentPage page)
    : OverlayPage(window, QStringLiteral("Podgląd faktury otrzymanej"))
    , m_state(&state)
    , m_page(std::move(page))
{
    setObjectName(QStringLiteral("purchase-preview"));
    m_denied = purchaseText(QStringLiteral("Brak dostępu do faktur tej lakierni."), body(),
                            QStringLiteral("purchase-preview-denied"));
    m_denied->setAlignment(Qt::AlignCenter);
    bodyLayout()->addWidget(m_denied);
    m_content = new QWidget(body());
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Read from `m_page`, not from the `page` parameter, which has already been moved from in the
    // initialiser list.
    QLabel* number = purchaseText(m_page.invoice.faText(u"P_2"), m_content, QStringLiteral("purchase-preview-number"),
                                  QStringLiteral("headline"));
    number->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(number);
    column->addWidget(purchaseText(QStringLiteral("KSeF: ") + m_page.ksefNumber, m_content,
                                   QStringLiteral("purchase-preview-ksef"), QStringLiteral("secondary")));
    column->addWidget(purchaseText(QStringLiteral("Ta część programu jest w przygotowaniu."), m_content,
                                   QStringLiteral("purchase-preview-pending")));
    m_status = purchaseText(QString(), m_content, QStringLiteral("purchase-preview-status"));
    column->addWidget(m_status);
    m_note = purchaseText(QString(), m_content, QStringLiteral("purchase-preview-note"));
    column->addWidget(m_note);
    column->addWidget(
        purchaseText(QStringLiteral("Oznaczenia lokalne — bez połączenia synchronizacji. Bez zmiany danych KSeF."),
                     m_content, QStringLiteral("purchase-preview-local"), QStringLiteral("secondary")));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_markButton = new QPushButton(QStringLiteral("Status i notatka"), m_content);
    m_markButton->setObjectName(QStringLiteral("purchase-preview-mark"));
    m_paymentsButton = new QPushButton(QStringLiteral("Płatności własne"), m_content);
    m_paymentsButton->setObjectName(QStringLiteral("purchase-preview-payments"));
    buttons->addWidget(m_markButton);
    buttons->addWidget(m_paymentsButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    m_error = purchaseText(QString(), m_content, QStringLiteral("purchase-preview-error"), QStringLiteral("error"));
    column->addWidget(m_error);
    bodyLayout()->addWidget(m_content);
    bodyLayout()->addStretch(1);

    connect(m_markButton, &QPushButton::clicked, this, [this] { startDetached(editMark(), this); });
    connect(m_paymentsButton, &QPushButton::clicked, this, [this] { startDetached(openPayments(), this); });
    // The inputs may come without an AppStore; the page then follows the invoice store alone.
    if (AppStore* store = state.inputs().store)
        connect(store, &AppStore::changed, this, &PurchasePreviewPlaceholder::render);
    connect(&state.invoiceStore(), &PurchaseInvoiceStore::changed, this, &PurchasePreviewPlaceholder::render);
    // Needed once by hand: until the first signal arrives, the status would be blank and both the
    // denied text and the content would be showing.
    render();
}

// Brings the widgets in line with access, the stored mark and `m_busy`. It changes only widgets,
// so it can be called at any time and any number of times.
void PurchasePreviewPlaceholder::render()
{
    const bool allowed = m_state && m_state->hasAccess();
    m_denied->setVisible(!allowed);
    m_content->setVisible(allowed);
    // Without access the mark is not even read; the old label texts stay behind in the hidden
    // content until access returns.
    if (!allowed)
        return;
    const PurchaseInvoiceMark mark = m_state->invoiceStore().markOf(m_page.ksefNumber);
    m_status->setText(QStringLiteral("Status własny: ") + purchaseStatusLabel(mark.status));
    m_note->setText(QStringLiteral("Notatka: ") + mark.note);
    m_note->setVisible(!mark.note.isEmpty());
    m_markButton->setEnabled(!m_busy);
    m_paymentsButton->setEnabled(!m_busy);
    // The error label's own text is the record of the last failure: empty means hidden. Callers
    // therefore set the text first and call `render` after it.
    m_error->setVisible(!m_error->text().isEmpty());
}

// Asks for a new mark, then saves it. `m_busy` is raised only once a mark has been chosen, so it
// covers the save and not the time the dialog is open.
QCoro::Task<void> PurchasePreviewPlaceholder::editMark()
{
    if (m_busy || !m_state || !m_state->hasAccess())
        co_return;
    QPointer<PurchasePreviewPlaceholder> self(this);
    // A shared pointer of its own keeps the invoice store alive across both waits, even if the
    // state goes away meanwhile.
    const std::shared_ptr<PurchaseInvoiceStore> invoices = m_state->inputs().invoices;
    const QPointer<PurchasesState> state = m_state;
    QCoro::Task<std::optional<PurchaseInvoiceMark>> editing = editPurchaseMark(
        this, m_state->inputs().store, [state] { return state && state->hasAccess(); },
        invoices->markOf(m_page.ksefNumber));
    const std::optional<PurchaseInvoiceMark> mark = co_await std::move(editing);
    // Everything may have changed while the dialog was open: it may have been dismissed, the page
    // or state destroyed, or access withdrawn. In each case nothing is saved.
    if (!mark || !self || !state || !state->hasAccess())
        co_return;
    // From here members are reached through `self`, as the page can be destroyed during the save.
    self->m_busy = true;
    self->m_error->clear();
    self->render();
    // Kept in locals, since the page may be gone when the save ends. On failure `notice` stays
    // empty, so the snack bar and the error text exclude each other.
    std::optional<QString> notice;
    QString failure;
    try {
        QCoro::Task<QString> saving = saveOwnPurchaseMark(invoices, self->m_page.ksefNumber, *mark);
        notice = co_await std::move(saving);
    } catch (const StateError& error) {
        failure = error.message();
    }
    // The save has already ended by now; only its display is dropped when the page is gone.
    if (!self)
        co_return;
    self->m_busy = false;
    self->m_error->setText(failure);
    self->render();
    if (notice && state && state->hasAccess())
        showSnackBar(self, *notice);
}

namespace {

// The payments page of the document over `window`; `openMarkPaid` offers the mark-as-paid dialog once loaded.
PurchasePaymentsScreen* paymentsPage(QWidget* window, PurchasesState& state, const PurchaseDocumentPage& page,
                                     bool openMarkPaid)
{
    // The page asks for access long after this function has returned, so the callback holds a
    // guarded pointer and answers no once the state is destroyed.
    const QPointer<PurchasesState> owner(&state);
    return new PurchasePaymentsScreen(window, {.payments = state.inputs().payments,
                                               .ksefNumber = page.ksefNumber,
                                               .invoice = page.invoice,
                                               .hasAccess = [owner] { return owner && owner->hasAccess(); },
                                               .store = state.inputs().store,
                                               .openMarkPaid = openMarkPaid});
}

} // namespace

// Opens the payments page over the same parent and waits until it closes. The mark-as-paid dialog
// is not offered here, because the user asked for the whole register.
QCoro::Task<void> PurchasePreviewPlaceholder::openPayments()
{
    if (m_busy || !m_state || !m_state->hasAccess())
        co_return;
    QPointer<PurchasePreviewPlaceholder> self(this);
    QCoro::Task<void> showing = showOverlayPage(paymentsPage(parentWidget(), *m_state, m_page, false));
    co_await std::move(showing);
    // This page may have been destroyed while the other one covered it.
    if (self)
        self->render();
}

// A request with `payments` set goes straight to the payments page and offers the mark-as-paid
// dialog there; any other request opens the preview.
QCoro::Task<void> showPurchaseDocumentPage(QWidget* window, PurchasesState& state, PurchaseDocumentPage page)
{
    OverlayPage* shown = nullptr;
    if (page.payments) {
        shown = paymentsPage(window, state, page, true);
    } else {
        // Moving is fine here because `page` is not used again after either branch.
        shown = new PurchasePreviewPlaceholder(window, state, std::move(page));
    }
    QCoro::Task<void> showing = showOverlayPage(shown);
    co_await std::move(showing);
}

} // namespace tinctoria
