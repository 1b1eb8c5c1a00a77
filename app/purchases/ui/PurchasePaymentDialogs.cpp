/*
 * Collects a payment entry or a reversal reason in a modal form and returns it through a
 * coroutine. The shared base holds the access check and swaps the form for a notice; each derived
 * constructor fills content(), adds the error line and then calls finishButtons, which runs the
 * first render. On the main button the form goes to PurchasePaymentsState for checking: a
 * StateError is shown and the dialog stays open, otherwise the result is stored and the dialog
 * accepted. The ask functions then read that stored result, which is empty after a cancel.
 */
#include "purchases/ui/PurchasePaymentDialogs.h"

#include "base/Errors.h"
#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "einvoicing/FaXmlLabels.h"
#include "invoices/ui/DatePickerDialog.h"
#include "purchases/PurchasePaymentMethod.h"
#include "purchases/ui/BoundedTextEdit.h"
#include "purchases/ui/PurchaseUiText.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/FormField.h"
#include "store/AppStore.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int entryWidth = 460;
constexpr int reversalWidth = 420;
constexpr int longestPaymentReference = 100;
// Also limits the reversal reason, not just the note of an entry.
constexpr int longestPaymentNote = 500;

} // namespace

// Leaves the first render to finishButtons, since the buttons that render shows or hides do not
// exist yet. A null store is accepted: the dialog then does not follow later access changes,
// though the save handlers still ask allowed() at the click.
PurchasePaymentDialog::PurchasePaymentDialog(QWidget* parent, AppStore* store, std::function<bool()> hasAccess,
                                             const QString& title, int bodyWidth)
    : QDialog(parent)
    , m_hasAccess(std::move(hasAccess))
    , m_title(title)
{
    setWindowModality(Qt::WindowModal);
    m_frame = new DialogFrame(this, title, bodyWidth);
    m_content = new QWidget(m_frame->body());
    m_frame->bodyLayout()->addWidget(m_content);
    if (store)
        connect(store, &AppStore::changed, this, &PurchasePaymentDialog::render);
}

// Cancel and the main button go into m_buttons and are visible with access; m_close is kept apart
// because its visibility is the opposite. The main button is returned so that each dialog can
// attach its own save step.
QPushButton* PurchasePaymentDialog::finishButtons(const QString& cancelName, const QString& mainName,
                                                  const QString& mainText)
{
    m_buttons.append(m_frame->addCancel(cancelName));
    QPushButton* main = m_frame->addMainAction(mainName, mainText);
    m_buttons.append(main);
    m_close = m_frame->addAction(QStringLiteral("purchase-payment-dialog-close"), QStringLiteral("Zamknij"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    render();
    return main;
}

void PurchasePaymentDialog::render()
{
    const bool shown = allowed();
    m_frame->setTitle(shown ? m_title : QStringLiteral("Brak dostępu do faktur."));
    m_content->setVisible(shown);
    for (QPushButton* button : std::as_const(m_buttons))
        button->setVisible(shown);
    if (m_close)
        m_close->setVisible(!shown);
}

// The title is picked from the draft before the draft is moved into m_draft, which works because
// the base class is initialised first. A refund wins over markPaid: with both set the title is
// "Zarejestruj zwrot od dostawcy". m_paidOn copies from m_draft, so m_draft has to stay declared
// above it in the class.
PurchasePaymentEntryDialog::PurchasePaymentEntryDialog(QWidget* parent, AppStore* store,
                                                       std::function<bool()> hasAccess, PurchasePaymentDraft draft,
                                                       PurchasePaymentBasis basis)
    : PurchasePaymentDialog(parent, store, std::move(hasAccess),
                            draft.refund     ? QStringLiteral("Zarejestruj zwrot od dostawcy")
                            : draft.markPaid ? QStringLiteral("Oznacz fakturę jako zapłaconą")
                                             : QStringLiteral("Zarejestruj zapłatę dostawcy"),
                            entryWidth)
    , m_draft(std::move(draft))
    , m_basis(std::move(basis))
    , m_paidOn(m_draft.paidOn)
{
    setObjectName(QStringLiteral("purchase-payment-entry-dialog"));
    auto* column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(purchaseText(QStringLiteral("Własny rejestr · ") + m_draft.currency
                                       + QStringLiteral(". Ta czynność nie wykonuje przelewu."),
                                   content()));
    column->addWidget(purchaseText(QStringLiteral("Na fakturze: ") + m_draft.paymentForms
                                       + QStringLiteral(". Potwierdź rzeczywisty sposób zapłaty."),
                                   content()));
    column->addWidget(fieldCaption(QStringLiteral("Kwota ") + m_draft.currency, content()));
    m_amount = new QLineEdit(m_draft.amountText, content());
    m_amount->setObjectName(QStringLiteral("purchase-payment-amount"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Marking as paid takes the amount from the draft as it stands; only the other fields can be
    // changed.
    m_amount->setReadOnly(m_draft.markPaid);
    column->addWidget(m_amount);
    column->addWidget(fieldCaption(QStringLiteral("Sposób rozliczenia"), content()));
    m_method = new QComboBox(content());
    m_method->setObjectName(QStringLiteral("purchase-payment-method"));
    // The label is what the user sees, while the key travels as item data and is what save reads
    // back, so a reworded label does not change the entry.
    for (const QString& key : purchasePaymentMethodKeys())
        m_method->addItem(purchasePaymentMethodLabel(key), key);
    // findData gives -1 for a method that is not in the list; max turns that into 0, the first
    // method, so the box is not left without a selection.
    m_method->setCurrentIndex(std::max(0, m_method->findData(m_draft.method)));
    column->addWidget(m_method);
    m_date = new QPushButton(content());
    m_date->setObjectName(QStringLiteral("purchase-payment-date"));
    m_date->setIcon(appIcon(QStringLiteral("calendar-check"), colors::secondaryText));
    m_date->setText(QStringLiteral("Data: ") + m_paidOn);
    connect(m_date, &QPushButton::clicked, this, &PurchasePaymentEntryDialog::pickDate);
    column->addWidget(m_date, 0, Qt::AlignLeft);
    column->addWidget(fieldCaption(QStringLiteral("Referencja (opcjonalnie)"), content()));
    m_reference = new QLineEdit(content());
    m_reference->setObjectName(QStringLiteral("purchase-payment-reference"));
    m_reference->setPlaceholderText(QStringLiteral("Np. nr potwierdzenia przelewu"));
    m_reference->setMaxLength(longestPaymentReference);
    column->addWidget(m_reference);
    column->addWidget(fieldCaption(QStringLiteral("Notatka (opcjonalnie)"), content()));
    m_note = new QPlainTextEdit(content());
    m_note->setObjectName(QStringLiteral("purchase-payment-note"));
    boundPlainText(m_note, longestPaymentNote, 2, 4);
    column->addWidget(m_note);
    frame()->errorLine(QStringLiteral("purchase-payment-error"));
    QPushButton* main =
        finishButtons(QStringLiteral("purchase-payment-cancel"), QStringLiteral("purchase-payment-save"),
                      m_draft.markPaid ? QStringLiteral("Potwierdź zapłatę") : QStringLiteral("Zapisz wpis"));
    connect(main, &QPushButton::clicked, this, &PurchasePaymentEntryDialog::save);
}

// A filled m_entry means the form has been accepted, so a second click cannot make another entry.
// Access is asked again at the click, not taken from the last render.
void PurchasePaymentEntryDialog::save()
{
    if (m_entry || !allowed())
        return;
    try {
        // m_entry is assigned only when entryFromForm returns. If it throws, m_entry stays empty
        // and the user can correct the form and save again.
        m_entry = PurchasePaymentsState::entryFromForm(m_draft,
                                                       {m_amount->text(), m_method->currentData().toString(), m_paidOn,
                                                        m_reference->text(), m_note->toPlainText()},
                                                       m_basis);
    } catch (const StateError& error) {
        frame()->showError(error.message());
        return;
    }
    accept();
}

// The date is kept in m_paidOn as ISO text, and the button only displays it. Cancelling the picker
// leaves both as they were.
void PurchasePaymentEntryDialog::pickDate()
{
    QPointer<PurchasePaymentEntryDialog> self(this);
    // The dialog pointer is a parameter, not a capture: a parameter is copied into the coroutine
    // frame, while captures belong to the lambda object, which is gone when pickDate returns.
    auto picking = [](QPointer<PurchasePaymentEntryDialog> self) -> QCoro::Task<void> {
        // The draft's own date serves as today; the system date steps in only when that text does
        // not parse.
        const QDate today = QDate::fromString(self->m_draft.paidOn, Qt::ISODate);
        QCoro::Task<std::optional<QDate>> asking =
            showDatePickerDialog(self, QDate(1900, 1, 1), QDate::fromString(self->m_paidOn, Qt::ISODate),
                                 today.isValid() ? today : QDate::currentDate());
        const std::optional<QDate> day = co_await std::move(asking);
        // The dialog may have been destroyed during the wait, so self is tested before a member is
        // touched.
        if (!self || !day)
            co_return;
        self->m_paidOn = isoDateString(*day);
        self->m_date->setText(QStringLiteral("Data: ") + self->m_paidOn);
    };
    startDetached(picking(self), this);
}

PurchasePaymentReversalDialog::PurchasePaymentReversalDialog(QWidget* parent, AppStore* store,
                                                             std::function<bool()> hasAccess,
                                                             const PurchasePaymentEntry& entry)
    : PurchasePaymentDialog(parent, store, std::move(hasAccess), QStringLiteral("Wycofaj błędny wpis"), reversalWidth)
{
    setObjectName(QStringLiteral("purchase-reversal-dialog"));
    auto* column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(purchaseText(formatXmlAmount(entry.amount()) + u' ' + entry.basis().currency()
                                       + QStringLiteral(" · ") + entry.paidOn()
                                       + QStringLiteral("\nWpis pozostanie w historii. Wycofanie nie wykonuje zwrotu "
                                                        "pieniędzy."),
                                   content(), QStringLiteral("purchase-reversal-text")));
    column->addWidget(fieldCaption(QStringLiteral("Przyczyna wycofania"), content()));
    m_field = new QLineEdit(content());
    m_field->setObjectName(QStringLiteral("purchase-reversal-reason"));
    m_field->setMaxLength(longestPaymentNote);
    column->addWidget(m_field);
    frame()->errorLine(QStringLiteral("purchase-reversal-error"));
    QPushButton* main =
        finishButtons(QStringLiteral("purchase-reversal-cancel"), QStringLiteral("purchase-reversal-confirm"),
                      QStringLiteral("Potwierdź wycofanie"));
    // Same order as in save: guard, check, then accept. m_reason holds what checkedReversalReason
    // returned, not the raw field text.
    connect(main, &QPushButton::clicked, this, [this] {
        if (m_reason || !allowed())
            return;
        try {
            m_reason = PurchasePaymentsState::checkedReversalReason(m_field->text());
        } catch (const StateError& error) {
            frame()->showError(error.message());
            return;
        }
        accept();
    });
}

// The draft and the basis are moved on into the dialog, which keeps them while the form is open.
// The lambda hands back a copy, since entry() only refers to a member of the dialog.
QCoro::Task<std::optional<PurchasePaymentEntry>> askPurchasePaymentEntry(QWidget* parent, AppStore* store,
                                                                         std::function<bool()> hasAccess,
                                                                         PurchasePaymentDraft draft,
                                                                         PurchasePaymentBasis basis)
{
    QCoro::Task<std::optional<PurchasePaymentEntry>> asking = dialogResult<std::optional<PurchasePaymentEntry>>(
        QPointer<PurchasePaymentEntryDialog>(
            new PurchasePaymentEntryDialog(parent, store, std::move(hasAccess), std::move(draft), std::move(basis))),
        [](PurchasePaymentEntryDialog& dialog) { return dialog.entry(); });
    co_return co_await std::move(asking);
}

// The entry is taken by value so that it lives in the coroutine frame; the dialog reads it only
// while it is being built.
QCoro::Task<std::optional<QString>>
askPurchaseReversalReason(QWidget* parent, AppStore* store, std::function<bool()> hasAccess, PurchasePaymentEntry entry)
{
    QCoro::Task<std::optional<QString>> asking =
        dialogResult<std::optional<QString>>(QPointer<PurchasePaymentReversalDialog>(new PurchasePaymentReversalDialog(
                                                 parent, store, std::move(hasAccess), entry)),
                                             [](PurchasePaymentReversalDialog& dialog) { return dialog.reason(); });
    co_return co_await std::move(asking);
}

} // namespace tinctoria
