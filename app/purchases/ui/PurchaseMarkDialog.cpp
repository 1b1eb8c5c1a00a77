/*
 * Lets the user edit the status, the unread flag and the note they keep on one invoice. The dialog
 * holds both a form and a refusal text, and render() switches between them whenever the store
 * changes. Saving builds a new mark from the widgets and accepts the dialog; the coroutine at the
 * end runs the dialog and returns that mark to its caller.
 */
#include "purchases/ui/PurchaseMarkDialog.h"

#include "purchases/ui/BoundedTextEdit.h"
#include "purchases/ui/PurchaseUiText.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/FormField.h"
#include "store/AppStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int markBodyWidth = 440;
constexpr int longestMarkNote = 1000;

} // namespace

PurchaseMarkDialog::PurchaseMarkDialog(QWidget* parent, AppStore* store, std::function<bool()> hasAccess,
                                       const PurchaseInvoiceMark& mark)
    : QDialog(parent)
    , m_hasAccess(std::move(hasAccess))
{
    setObjectName(QStringLiteral("purchase-mark-dialog"));
    setWindowModality(Qt::WindowModal);
    m_frame = new DialogFrame(this, QStringLiteral("Własne oznaczenie faktury"), markBodyWidth);
    m_denied = purchaseText(QStringLiteral("Brak dostępu do faktur tej lakierni."), m_frame->body());
    m_denied->setObjectName(QStringLiteral("purchase-mark-denied"));
    m_frame->bodyLayout()->addWidget(m_denied);

    m_form = new QWidget(m_frame->body());
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(purchaseText(QStringLiteral("Własne oznaczenie nie zmienia danych w KSeF ani płatności. Status "
                                                  "„Przekazana księgowości” nie wysyła dokumentu."),
                                   m_form));
    column->addWidget(purchaseText(QStringLiteral("Oznaczenia lokalne — bez połączenia synchronizacji."), m_form, {},
                                   QStringLiteral("secondary")));
    column->addWidget(fieldCaption(QStringLiteral("Status własny"), m_form));
    m_status = new QComboBox(m_form);
    m_status->setObjectName(QStringLiteral("purchase-mark-status"));
    // Each entry carries the status's name as its data, which is how the choice is turned back
    // into a status on saving.
    for (const PurchaseStatus status : allValues<PurchaseStatus>())
        m_status->addItem(purchaseStatusLabel(status), name(status));
    // findData() gives -1 for a status that is not listed; the first entry is then chosen instead
    // of leaving the box blank.
    m_status->setCurrentIndex(std::max(0, m_status->findData(name(mark.status))));
    column->addWidget(m_status);
    m_new = new QCheckBox(QStringLiteral("Oznacz jako nową"), m_form);
    m_new->setObjectName(QStringLiteral("purchase-mark-new"));
    // The box is the opposite of the stored flag: an unread mark (read = false) shows it ticked,
    // and saving negates it back to false.
    m_new->setChecked(!mark.read);
    column->addWidget(m_new);
    column->addWidget(fieldCaption(QStringLiteral("Notatka"), m_form));
    m_note = new QPlainTextEdit(mark.note, m_form);
    m_note->setObjectName(QStringLiteral("purchase-mark-note"));
    m_note->setPlaceholderText(QStringLiteral("Np. sprawdzić cenę farby z dostawcą"));
    boundPlainText(m_note, longestMarkNote, 2, 4);
    column->addWidget(m_note);
    m_frame->bodyLayout()->addWidget(m_form);

    // Buttons for both situations are created here; render() shows cancel and save with access, or
    // close alone without it.
    m_cancel = m_frame->addCancel(QStringLiteral("purchase-mark-cancel"));
    m_save = m_frame->addMainAction(QStringLiteral("purchase-mark-save"), QStringLiteral("Zapisz oznaczenie"));
    m_close = m_frame->addAction(QStringLiteral("purchase-mark-close"), QStringLiteral("Zamknij"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // Access is asked for again because it may have ended since the last render(). The dialog
        // then stays open and nothing is stored.
        if (!m_hasAccess || !m_hasAccess())
            return;
        // A status name that cannot be read back falls to review, and a note of blanks alone
        // becomes empty.
        m_result = PurchaseInvoiceMark{
            !m_new->isChecked(),
            fromName<PurchaseStatus>(m_status->currentData().toString()).value_or(PurchaseStatus::review),
            m_note->toPlainText().trimmed()};
        accept();
    });
    // Without a store render() runs only once, so a later loss of access is noticed only on
    // saving.
    if (store)
        connect(store, &AppStore::changed, this, &PurchaseMarkDialog::render);
    render();
}

void PurchaseMarkDialog::render()
{
    // A missing access function counts as no access.
    const bool allowed = m_hasAccess && m_hasAccess();
    m_denied->setVisible(!allowed);
    m_form->setVisible(allowed);
    m_cancel->setVisible(allowed);
    m_save->setVisible(allowed);
    m_close->setVisible(!allowed);
}

QCoro::Task<std::optional<PurchaseInvoiceMark>>
editPurchaseMark(QWidget* parent, AppStore* store, std::function<bool()> hasAccess, PurchaseInvoiceMark mark)
{
    // The dialog copies the mark into its widgets while being constructed, so later edits do not
    // touch the caller's value.
    QCoro::Task<std::optional<PurchaseInvoiceMark>> editing = dialogResult<std::optional<PurchaseInvoiceMark>>(
        QPointer<PurchaseMarkDialog>(new PurchaseMarkDialog(parent, store, std::move(hasAccess), mark)),
        [](PurchaseMarkDialog& dialog) { return dialog.result(); });
    co_return co_await std::move(editing);
}

} // namespace tinctoria
