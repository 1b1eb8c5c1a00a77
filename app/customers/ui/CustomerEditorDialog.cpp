/*
 * Shows the customer form, fills it from an existing customer or leaves it for a new one, and
 * hands the result to the store. The constructor builds the widgets and ties the two buttons to
 * the coroutines save() and lookUpCompany(), which run detached from the click. Each coroutine has
 * its own busy flag, and each checks through a QPointer after its co_await that the dialog still
 * exists before touching a member. Lookup results only go into the fields; nothing reaches the
 * store's records until save() runs. showCustomerEditor() opens the dialog and waits for it to
 * finish.
 */
#include "customers/ui/CustomerEditorDialog.h"

#include "base/ActionErrorMessage.h"
#include "base/Errors.h"
#include "base/Ids.h"
#include "base/StartDetached.h"
#include "base/Validation.h"
#include "customers/CompanyLookupMessage.h"
#include "customers/CustomerEditorForm.h"
#include "customers/NipInput.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroSignal>

#include <variant>

namespace tinctoria {

namespace {

QLabel* editorLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("textRole", QStringLiteral("fieldLabel"));
    return label;
}

QPlainTextEdit* twoLineEdit(const QString& name, const QString& text, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(text, parent);
    edit->setObjectName(name);
    // Tab moves on to the next field, as in the single-line fields, instead of typing a tab
    // character.
    edit->setTabChangesFocus(true);
    const int line = edit->fontMetrics().lineSpacing();
    // Room for two text lines plus 18 pixels for frame and margins: a line spacing of 16 gives 2 *
    // 16 + 18 = 50. Longer text scrolls inside the field.
    edit->setFixedHeight(2 * line + 18);
    return edit;
}

} // namespace

CustomerEditorDialog::CustomerEditorDialog(AppStore& store, std::optional<Customer> customer, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_customer(std::move(customer))
{
    setObjectName(QStringLiteral("customer-editor"));
    // Read from the member, because the `customer` parameter has already been moved from in the
    // initialiser list.
    const CustomerEditorFields initial = CustomerEditorFields::from(m_customer);
    auto* frame =
        new DialogFrame(this, m_customer ? QStringLiteral("Edytuj klienta") : QStringLiteral("Nowy klient"), 430);
    frame->title()->setObjectName(QStringLiteral("customer-editor-title"));
    QWidget* content = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(4);

    column->addWidget(editorLabel(QStringLiteral("Nazwa firmy lub imię i nazwisko *"), content));
    m_name = new QLineEdit(initial.name, content);
    m_name->setObjectName(QStringLiteral("customer-name"));
    column->addWidget(m_name);

    column->addSpacing(8);
    column->addWidget(editorLabel(QStringLiteral("NIP"), content));
    auto* nipRow = new QHBoxLayout;
    m_nip = new QLineEdit(initial.nip, content);
    m_nip->setObjectName(QStringLiteral("customer-nip"));
    // The hint only steers on-screen keyboards and rejects nothing, so the filter below still has
    // to handle typed and pasted text.
    m_nip->setInputMethodHints(Qt::ImhDigitsOnly);
    // Separators go before the ten-character limit, so a pasted "123-456-78-90" keeps all ten digits.
    connect(m_nip, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited fires for the user's edits but not for setText(), so writing the filtered
        // text back doesn't call this handler again. The text is replaced only when it differs,
        // since setText() moves the cursor to the end and clears the undo history.
        const QString kept = nipFieldText(text);
        if (kept != text)
            m_nip->setText(kept);
    });
    nipRow->addWidget(m_nip, 1);
    m_lookup = new QToolButton(content);
    m_lookup->setObjectName(QStringLiteral("customer-nip-lookup"));
    m_lookup->setToolTip(QStringLiteral("Pobierz dane firmy"));
    m_lookup->setIcon(appIcon(QStringLiteral("search"), colors::primary));
    m_lookup->setIconSize(QSize(20, 20));
    m_lookup->setFixedSize(40, 40);
    m_lookup->setAutoRaise(true);
    connect(m_lookup, &QToolButton::clicked, this, [this] {
        QCoro::Task<void> lookup = lookUpCompany();
        startDetached(std::move(lookup), this);
    });
    nipRow->addWidget(m_lookup);
    column->addLayout(nipRow);
    m_lookupMessage = new QLabel(content);
    m_lookupMessage->setObjectName(QStringLiteral("customer-lookup-message"));
    m_lookupMessage->setWordWrap(true);
    m_lookupMessage->hide();
    column->addSpacing(2);
    column->addWidget(m_lookupMessage);

    column->addSpacing(8);
    column->addWidget(editorLabel(QStringLiteral("Adres"), content));
    m_address = twoLineEdit(QStringLiteral("customer-address"), initial.address, content);
    column->addWidget(m_address);

    column->addSpacing(8);
    column->addWidget(editorLabel(QStringLiteral("Telefon"), content));
    m_phone = new QLineEdit(initial.phone, content);
    m_phone->setObjectName(QStringLiteral("customer-phone"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(m_phone);

    column->addSpacing(8);
    column->addWidget(editorLabel(QStringLiteral("E-mail"), content));
    m_email = new QLineEdit(initial.email, content);
    m_email->setObjectName(QStringLiteral("customer-email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(m_email);

    column->addSpacing(8);
    column->addWidget(editorLabel(QStringLiteral("Notatki"), content));
    m_notes = twoLineEdit(QStringLiteral("customer-notes"), initial.notes, content);
    column->addWidget(m_notes);

    column->addSpacing(8);
    column->addWidget(editorLabel(QStringLiteral("Domyślna cena za m²"), content));
    auto* priceRow = new QHBoxLayout;
    m_price = new QLineEdit(initial.price, content);
    m_price->setObjectName(QStringLiteral("customer-price"));
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    priceRow->addWidget(m_price, 1);
    priceRow->addWidget(new QLabel(QStringLiteral("zł"), content));
    column->addLayout(priceRow);
    column->addStretch(1);

    m_error = frame->errorLine(QStringLiteral("customer-editor-error"));
    m_cancel = frame->addCancel(QStringLiteral("customer-cancel"));
    m_save = frame->addMainAction(QStringLiteral("customer-save"), QStringLiteral("Zapisz"));
    connect(m_save, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> saving = save();
        startDetached(std::move(saving), this);
    });
    m_name->setFocus();
}

// Escape, the window's close button and the cancel action of a QDialog end here, so this one check
// covers them. A running lookup does not hold the dialog open; lookUpCompany() copes with its
// disappearance.
void CustomerEditorDialog::reject()
{
    // A save on its way keeps the dialog, so its outcome has somewhere to show.
    if (m_saving)
        return;
    QDialog::reject();
}

// An empty text clears the line and hides it, which is how save() removes an earlier refusal.
void CustomerEditorDialog::showError(const QString& text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

// The flag also makes reject() ignore attempts to close, so each setSaving(true) needs its
// setSaving(false), or the dialog can't be cancelled.
void CustomerEditorDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
}

void CustomerEditorDialog::setLookupBusy(bool busy)
{
    m_lookupBusy = busy;
    m_lookup->setEnabled(!busy);
    m_lookup->setToolTip(busy ? QStringLiteral("Pobieranie danych firmy…") : QStringLiteral("Pobierz dane firmy"));
}

// Takes only the text and derives the colour from it: messages recognised by
// isCompanyLookupSuccessMessage() get the notice colour, others the error colour. Wording built
// elsewhere than in companyLookupSuccessMessage() may therefore show as an error. An empty message
// hides the label.
void CustomerEditorDialog::setLookupMessage(const QString& message)
{
    m_lookupMessage->setText(message);
    m_lookupMessage->setVisible(!message.isEmpty());
    const QColor color = isCompanyLookupSuccessMessage(message) ? colors::notice : colors::error;
    m_lookupMessage->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(color.name()));
}

// Collects the texts, lets customerFromFields() check and convert them, then waits for the store.
// A refusal or a store error is shown in the error line and leaves the dialog open; only success
// reaches accept(). While another store action is busy the click does nothing.
QCoro::Task<void> CustomerEditorDialog::save()
{
    if (m_saving || m_store.actionBusy())
        co_return;
    CustomerEditorFields fields;
    fields.name = m_name->text();
    fields.nip = m_nip->text();
    fields.address = m_address->toPlainText();
    fields.phone = m_phone->text();
    fields.email = m_email->text();
    fields.notes = m_notes->toPlainText();
    fields.price = m_price->text();
    // An edited customer keeps its id, so the store can match it to the existing record. A new one
    // gets a fresh id on each attempt.
    auto built = customerFromFields(fields, m_customer ? m_customer->id : generateUuid());
    // The variant holds either the refusal text or the finished customer, so past this block
    // std::get<Customer> can't throw.
    if (const QString* refusal = std::get_if<QString>(&built)) {
        showError(*refusal);
        co_return;
    }
    showError(QString());
    setSaving(true);
    // Taken before the co_await: the dialog can be destroyed with its parent while the store
    // works, and then neither its members nor its widgets may be used.
    QPointer<CustomerEditorDialog> self = this;
    Customer customer = std::get<Customer>(std::move(built));
    QCoro::Task<std::optional<QString>> operation =
        m_customer ? m_store.updateCustomer(std::move(customer)) : m_store.addCustomer(std::move(customer));
    const std::optional<QString> error = co_await std::move(operation);
    if (!self)
        co_return;
    // Comes before the error check, so that after a failed save the buttons work again and
    // reject() can close the dialog.
    setSaving(false);
    if (error) {
        showError(*error);
        co_return;
    }
    accept();
}

// Local checks come first, so an invalid NIP or one already held by another customer is answered
// without a lookup request. The outcome replaces name, NIP and address; phone, e-mail, notes and
// price stay as typed.
QCoro::Task<void> CustomerEditorDialog::lookUpCompany()
{
    if (m_lookupBusy)
        co_return;
    const QString digits = nipDigits(m_nip->text());
    if (!isValidNip(digits)) {
        setLookupMessage(QStringLiteral("Podaj prawidłowy, 10-cyfrowy numer NIP."));
        co_return;
    }
    // The customer being edited may look up its own NIP again. For a new customer m_customer is
    // empty, so a holder found here always stops the lookup, and the id comparison is never
    // evaluated.
    if (const std::optional<Customer> holder = m_store.findCustomerByNip(digits);
        holder && (!m_customer || holder->id != m_customer->id)) {
        setLookupMessage(QStringLiteral("Ten NIP jest już zapisany: %1.").arg(holder->name));
        co_return;
    }
    setLookupBusy(true);
    setLookupMessage(QString());
    QPointer<CustomerEditorDialog> self = this;
    std::optional<CompanyLookupResult> result;
    QString failure;
    // Failures become text here and are shown after the check of `self`, because the dialog may be
    // gone when an exception arrives too. StateError and FormatError supply their own message;
    // other standard exceptions go through actionErrorMessage().
    try {
        QCoro::Task<CompanyLookupResult> lookup = m_store.lookupCompanyByNip(digits);
        result = co_await std::move(lookup);
    } catch (const StateError& error) {
        failure = error.message();
    } catch (const FormatError& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = actionErrorMessage(error);
    }
    if (!self)
        co_return;
    setLookupBusy(false);
    if (!result) {
        setLookupMessage(failure);
        co_return;
    }
    // setText() does not emit textEdited, so the NIP from the result is shown without passing
    // through nipFieldText().
    m_name->setText(result->name);
    m_nip->setText(result->nip);
    m_address->setPlainText(result->address);
    setLookupMessage(companyLookupSuccessMessage(*result));
}

// WA_DeleteOnClose makes the dialog delete itself, so nothing may use it after the co_await.
// open() returns at once and leaves the event loop running. The caller learns that the editor
// closed, not whether it saved.
QCoro::Task<void> showCustomerEditor(QWidget* context, AppStore& store, std::optional<Customer> customer)
{
    QPointer<CustomerEditorDialog> dialog = new CustomerEditorDialog(store, std::move(customer), context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
}

} // namespace tinctoria
