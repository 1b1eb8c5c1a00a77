/*
 * Builds the invoice settings form and keeps it in step with one InvoiceSettingsDialogState, which
 * holds the edited values. An edit goes from its widget into the state; the state's changed signal
 * leads back to render(), which copies values, messages and the saving flag onto the widgets.
 * save() runs as a coroutine and closes the dialog only when the state reports success, and until
 * the save ends reject() refuses to close it. openInvoiceSettingsDialog() creates the dialog and
 * waits for its end.
 */
#include "invoices/ui/InvoiceSettingsDialog.h"

#include "base/StartDetached.h"
#include "invoices/model/VatRates.h"
#include "invoices/settings/InvoiceSettingsDialogState.h"
#include "invoices/settings/InvoiceSettingsForm.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/FormField.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QComboBox* choiceBox(const QString& name, const QString& label, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(label);
    box->setMinimumHeight(40);
    return box;
}

QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("textRole", QStringLiteral("secondary"));
    label->setWordWrap(true);
    return label;
}

} // namespace

// render() reads the widget members and both hashes, so it may run only after all of them are set;
// that is why it is the last call. It also makes the first selection in the combo boxes and fills
// the numbering example, which are left unset until then.
InvoiceSettingsDialog::InvoiceSettingsDialog(InvoiceRegisterStateBase& register_, const WorkshopData& company,
                                             QWidget* parent)
    : QDialog(parent)
    , m_state(new InvoiceSettingsDialogState(register_, company, this))
    , m_frame(new DialogFrame(this, QStringLiteral("Ustawienia faktur"), 540))
{
    setObjectName(QStringLiteral("invoice-settings-dialog"));
    setWindowModality(Qt::WindowModal);
    QWidget* body = m_frame->body();
    QVBoxLayout* column = m_frame->bodyLayout();
    column->addWidget(note(QStringLiteral("Uzupełnij raz. Dane pojawią się na kolejnych dokumentach. Wystawione "
                                          "faktury zachowają dotychczasowe dane."),
                           body));
    column->addWidget(fieldCaption(QStringLiteral("Numeracja dokumentów"), body));
    m_numbering = choiceBox(QStringLiteral("settings-numberingMode"), QStringLiteral("Numeracja dokumentów"), body);
    m_numbering->addItem(QStringLiteral("Roczna"), QStringLiteral("annual"));
    m_numbering->addItem(QStringLiteral("Miesięczna"), QStringLiteral("monthly"));
    // activated fires only for a choice made by the user, so setCurrentIndex() in render() does
    // not come back as an edit. The state gets the item's data, not its label: picking
    // "Miesięczna" at index 1 passes "monthly".
    connect(m_numbering, &QComboBox::activated, this,
            [this](int index) { m_state->setNumberingMode(m_numbering->itemData(index).toString()); });
    column->addWidget(m_numbering);
    m_example = note(QString(), body);
    m_example->setObjectName(QStringLiteral("settings-numbering-example"));
    column->addWidget(m_example);
    column->addWidget(note(QStringLiteral("Osobne serie FV, PF i KOR. Numer nadajemy dopiero przy wystawieniu. Numer "
                                          "początkowy to minimum dla każdej nowej serii; istniejące numery mają "
                                          "pierwszeństwo. Zmiana ustawień nie zmienia wystawionych dokumentów."),
                           body));
    // The key ties a field together: it names the value in the state and finds the edit and the
    // error line in the two hashes. Keys must be unique, since a second insert under the same key
    // would replace the first widget and render() would no longer refresh it.
    for (const InvoiceSettingsTextField& field : invoiceSettingsTextFields()) {
        const QString key = QString::fromLatin1(field.key);
        auto* formField =
            new FormField(QStringLiteral("settings-") + key, QString::fromUtf8(field.label), {}, {}, body);
        QLineEdit* edit = formField->edit();
        edit->setText(m_state->text(key));
        // textEdited, unlike textChanged, stays silent when render() calls setText(), so the state
        // is not handed its own value back. The key is captured by value because it is a local of
        // this loop pass.
        connect(edit, &QLineEdit::textEdited, this, [this, key](const QString& text) { m_state->setText(key, text); });
        column->addWidget(formField);
        QLabel* error = fieldErrorLine(QStringLiteral("settings-") + key + QStringLiteral("-error"), body);
        column->addWidget(error);
        m_fields.insert(key, edit);
        m_fieldErrors.insert(key, error);
    }
    column->addWidget(fieldCaption(QStringLiteral("Domyślna stawka VAT"), body));
    m_vat = choiceBox(QStringLiteral("settings-vat"), QStringLiteral("Domyślna stawka VAT"), body);
    for (const QString& code : invoiceVatCodes())
        m_vat->addItem(code, code);
    // A stored code the list does not know stays chosen rather than being replaced unseen.
    if (m_vat->findData(m_state->vat()) < 0)
        m_vat->addItem(m_state->vat(), m_state->vat());
    connect(m_vat, &QComboBox::activated, this,
            [this](int index) { m_state->setVat(m_vat->itemData(index).toString()); });
    column->addWidget(m_vat);
    column->addWidget(fieldCaption(QStringLiteral("Domyślny sposób płatności"), body));
    m_method = choiceBox(QStringLiteral("settings-method"), QStringLiteral("Domyślny sposób płatności"), body);
    for (const QString& method : m_state->methodChoices())
        m_method->addItem(method, method);
    connect(m_method, &QComboBox::activated, this,
            [this](int index) { m_state->setMethod(m_method->itemData(index).toString()); });
    column->addWidget(m_method);
    m_frame->errorLine(QStringLiteral("settings-error"));
    m_cancel = m_frame->addCancel(QStringLiteral("settings-cancel"));
    m_save = m_frame->addMainAction(QStringLiteral("settings-save"), QStringLiteral("Zapisz ustawienia"));
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
    connect(m_state, &InvoiceSettingsDialogState::changed, this, &InvoiceSettingsDialog::render);
    render();
}

// Esc and the window's close button also end up here through QDialog. accept() does not, so a
// successful save can still close the dialog.
void InvoiceSettingsDialog::reject()
{
    // The save runs on; closing now would leave the user guessing whether it was stored.
    if (m_state->saving())
        return;
    QDialog::reject();
}

// Copies in one direction only, from the state to the widgets, so it can run after any change and
// as often as needed.
void InvoiceSettingsDialog::render()
{
    const bool saving = m_state->saving();
    m_numbering->setCurrentIndex(m_numbering->findData(m_state->numberingMode()));
    m_numbering->setEnabled(!saving);
    m_example->setText(m_state->numberingExample());
    // findData() gives -1 for an unknown value, and setCurrentIndex(-1) leaves the box without a
    // choice. The constructor prevents this for the VAT code held at opening by adding it to the
    // list.
    m_vat->setCurrentIndex(m_vat->findData(m_state->vat()));
    m_vat->setEnabled(!saving);
    m_method->setCurrentIndex(m_method->findData(m_state->method()));
    m_method->setEnabled(!saving);
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        // Typing reaches the state first, so only a text set elsewhere differs here.
        if (it.value()->text() != m_state->text(it.key()))
            it.value()->setText(m_state->text(it.key()));
        it.value()->setEnabled(!saving);
        // Without an error the line is both emptied and hidden, so an earlier message does not
        // outlive the mistake it described.
        const std::optional<QString> error = m_state->fieldError(it.key());
        QLabel* line = m_fieldErrors.value(it.key());
        line->setText(error.value_or(QString()));
        line->setVisible(error.has_value());
    }
    m_frame->showError(m_state->errorText().value_or(QString()));
    m_cancel->setEnabled(!saving);
    m_save->setEnabled(!saving);
    m_save->setText(saving ? QStringLiteral("Zapisywanie…") : QStringLiteral("Zapisz ustawienia"));
}

QCoro::Task<void> InvoiceSettingsDialog::save()
{
    // The dialog may be destroyed while the save is pending, so self is tested before accept() is
    // called on it. After a failed save the dialog stays open with what the user typed.
    QPointer<InvoiceSettingsDialog> self = this;
    QCoro::Task<bool> saving = m_state->save();
    const bool saved = co_await std::move(saving);
    if (self && saved)
        accept();
}

QCoro::Task<void> openInvoiceSettingsDialog(QWidget* parent, InvoiceRegisterStateBase& register_,
                                            const WorkshopData& company)
{
    // The lambda turns the dialog's result into a bool, but the value is dropped below: callers
    // learn only that the dialog has closed.
    QCoro::Task<bool> showing =
        dialogResult<bool>(QPointer<InvoiceSettingsDialog>(new InvoiceSettingsDialog(register_, company, parent)),
                           [](InvoiceSettingsDialog& dialog) { return dialog.result() == QDialog::Accepted; });
    co_await std::move(showing);
}

} // namespace tinctoria
