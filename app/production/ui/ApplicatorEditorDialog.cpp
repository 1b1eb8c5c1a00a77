/*
 * Lets the user add or edit an applicator and closes the dialog only when the store action has
 * ended without an error. Saving checks the typed fields, builds the record and awaits the store;
 * a refusal or an error is shown while the dialog and its texts stay. The dialog can be closed or
 * destroyed during that wait, so the code after each co_await checks what is left before using it.
 * showApplicatorForm() covers the whole life of the dialog, from opening to deletion.
 */
#include "production/ui/ApplicatorEditorDialog.h"

#include "base/Ids.h"
#include "base/StartDetached.h"
#include "production/ApplicatorActions.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int editorWidth = 430;

QLineEdit* addField(QVBoxLayout* column, QWidget* parent, const QString& objectName, const QString& label,
                    const QString& text, const QString& placeholder = {})
{
    auto* field = new FormField(objectName, label, QString(), QString(), parent);
    field->edit()->setText(text);
    field->edit()->setPlaceholderText(placeholder);
    column->addWidget(field);
    return field->edit();
}

} // namespace

// The id for a new applicator is made once per dialog and not once per save, so a second try after
// an error sends the same id again. The store is kept by reference and must outlive the dialog.
ApplicatorEditorDialog::ApplicatorEditorDialog(AppStore& store, std::optional<Applicator> applicator, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_applicator(std::move(applicator))
    , m_newId(generateUuid())
{
    setObjectName(QStringLiteral("applicator-editor"));
    const ApplicatorFormFields initial = ApplicatorFormFields::from(m_applicator);
    auto* frame = new DialogFrame(
        this, m_applicator ? QStringLiteral("Edytuj aplikator") : QStringLiteral("Nowy aplikator"), editorWidth);
    QWidget* content = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(10);

    m_name = addField(column, content, QStringLiteral("applicator-name-field"), QStringLiteral("Nazwa urządzenia *"),
                      initial.name);
    m_model = addField(column, content, QStringLiteral("applicator-model-field"), QStringLiteral("Producent i model"),
                       initial.model);
    column->addWidget(fieldCaption(QStringLiteral("Notatki"), content));
    m_notes = new QPlainTextEdit(initial.notes, content);
    m_notes->setObjectName(QStringLiteral("applicator-notes-field"));
    m_notes->setAccessibleName(QStringLiteral("Notatki"));
    // Tab moves on to the next field as in the single-line fields, instead of typing a tab into
    // the notes.
    m_notes->setTabChangesFocus(true);
    // Room for two lines of text plus 18 px: with a line spacing of 16 px this makes 50 px.
    m_notes->setFixedHeight(2 * m_notes->fontMetrics().lineSpacing() + 18);
    column->addWidget(m_notes);

    auto* heading = new QLabel(QStringLiteral("Kontakt do serwisu"), content);
    heading->setObjectName(QStringLiteral("applicator-service-heading"));
    heading->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px; margin-top: 6px;"));
    column->addWidget(heading);
    m_contactName = addField(column, content, QStringLiteral("applicator-contact-name-field"),
                             QStringLiteral("Nazwa lub imię serwisanta"), initial.serviceContactName);
    m_contactPhone = addField(column, content, QStringLiteral("applicator-contact-phone-field"),
                              QStringLiteral("Numer telefonu serwisanta"), initial.serviceContactPhone,
                              QStringLiteral("np. +48 600 000 000"));
    m_contactPhone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addStretch(1);

    frame->addCancel(QStringLiteral("applicator-cancel"));
    m_save = frame->addMainAction(QStringLiteral("applicator-save"), QStringLiteral("Zapisz"));
    connect(m_save, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> saving = save();
        startDetached(std::move(saving), this);
    });
    m_name->setFocus();
}

ApplicatorFormFields ApplicatorEditorDialog::fields() const
{
    return {m_name->text(), m_model->text(), m_notes->toPlainText(), m_contactName->text(), m_contactPhone->text()};
}

QCoro::Task<void> ApplicatorEditorDialog::save()
{
    // A second click during a save, or a click while the store is busy with another action, is
    // dropped without a message.
    if (m_saving || m_store.actionBusy())
        co_return;
    const ApplicatorFormFields typed = fields();
    if (const std::optional<QString> refusal = applicatorFormRefusal(typed)) {
        showSnackBar(this, *refusal, true);
        co_return;
    }
    const Applicator applicator = applicatorFromFields(typed, m_applicator ? m_applicator->id : m_newId);
    // Becomes null when the dialog is destroyed, which `this` could not tell after the wait.
    QPointer<ApplicatorEditorDialog> self = this;
    m_saving = true;
    QCoro::Task<std::optional<QString>> saving =
        m_applicator ? m_store.updateApplicator(applicator) : addApplicatorAction(m_store, applicator);
    const std::optional<QString> error = co_await std::move(saving);
    // Has to come before any member is touched, because the dialog may have been deleted with its
    // window during the wait.
    if (!self)
        co_return;
    // Reset before the visibility check and also after an error, otherwise the Save button would
    // do nothing from then on.
    m_saving = false;
    // The user has closed the dialog meanwhile, so there is nothing left to accept and no place
    // for a message. The store action has still run to its end.
    if (!isVisible())
        co_return;
    if (error)
        showSnackBar(this, *error, true);
    else
        accept();
}

QCoro::Task<void> showApplicatorForm(QWidget* page, AppStore& store, std::optional<Applicator> applicator)
{
    if (!page)
        co_return;
    // The window owns the dialog and may delete it during the wait below, hence the guarded
    // pointer and the check before deleteLater().
    QPointer<ApplicatorEditorDialog> dialog = new ApplicatorEditorDialog(store, std::move(applicator), page->window());
    // open() returns at once and keeps the event loop running; the coroutine then waits for
    // `finished`, which comes for both saving and cancelling.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    if (dialog)
        dialog->deleteLater();
}

} // namespace tinctoria
