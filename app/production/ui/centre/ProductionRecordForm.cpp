/*
 * Edits one production record in a dialog whose fields come from a draft. openRecordForm()
 * prepares the draft, opens the form and deletes it once finished. Each editor writes its content
 * straight into a list of texts, and save() turns those texts into data and stores the record.
 * Date picking and photo upload are further coroutines that feed the texts or the draft. As the
 * dialog can be destroyed during any wait, they hold a QPointer to it and test that before
 * touching members.
 */
#include "production/ui/centre/ProductionRecordForm.h"

#include "backend/BackendClient.h"
#include "backend/StorageClient.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "base/Ids.h"
#include "base/StartDetached.h"
#include "invoices/ui/DatePickerDialog.h"
#include "production/centre/ProductionAreas.h"
#include "production/centre/QualityChecks.h"
#include "production/centre/RecordFormOptions.h"
#include "production/ui/TimePickerDialog.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "shell/ui/PickFileToOpen.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QAction>
#include <QComboBox>
#include <QCoroSignal>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int recordFormWidth = 620;

// A read-only field that opens the pickers when tapped.
class DateFieldTap : public QObject {
public:
    // The field is the parent, so the filter lives exactly as long as the field it watches.
    DateFieldTap(QLineEdit* field, std::function<void()> onTap)
        : QObject(field)
        , m_onTap(std::move(onTap))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_onTap();
        // The event is only observed: the field still handles the release itself.
        return false;
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// The texts are read from the stored draft, not from the parameter, which has been moved from by
// then. This requires m_draft to be declared before m_texts, because members are initialised in
// declaration order.
ProductionRecordForm::ProductionRecordForm(AppStore& store, RecordFormDraft draft, ProductionCentreServices services,
                                           QWidget* page)
    : QDialog(page ? page->window() : nullptr)
    , m_store(store)
    , m_draft(std::move(draft))
    , m_services(services)
    , m_page(page)
    , m_texts(m_draft.initialTexts())
{
    setObjectName(QStringLiteral("production-record-form"));
    m_frame = new DialogFrame(this, recordFormTitle(m_draft.kind(), !m_draft.isNew()), recordFormWidth);
    QVBoxLayout* column = m_frame->bodyLayout();
    column->setSpacing(10);
    // Fields, texts and editors run in parallel: index 2 is the third field, its text and its
    // widget. Each field must therefore append exactly one editor, in this order, or
    // pickDateTime() would write to the wrong widget.
    for (int i = 0; i < m_draft.fields().size(); ++i) {
        const RecordFormField& field = m_draft.fields()[i];
        column->addWidget(fieldCaption(field.label, m_frame->body()));
        QWidget* editor = makeEditor(i, m_frame->body());
        editor->setAccessibleName(field.label);
        column->addWidget(editor);
        m_editors.append(editor);
    }
    m_frame->errorLine(QStringLiteral("record-form-message"));
    // Other kinds have no photo button, so setSaving() looks it up by name and accepts its
    // absence.
    if (m_draft.kind() == u"quality") {
        QPushButton* photo =
            m_frame->addButton(QStringLiteral("record-form-photo"), QStringLiteral("Dodaj zdjęcie (do 5 MB)"));
        photo->setIcon(appIcon(QStringLiteral("add-photo"), colors::primary));
        connect(photo, &QPushButton::clicked, this, [this] { startDetached(addPhoto(), this); });
    }
    m_cancel = m_frame->addCancel(QStringLiteral("record-form-cancel"));
    m_save = m_frame->addMainAction(QStringLiteral("record-form-save"), QStringLiteral("Zapisz"));
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
}

// Creates the editor for one field, filled from its text, and connects it so that m_texts follows
// the user's changes. Saving then never has to read the widgets. Date fields are the exception:
// they have no such connection, and pickDateTime() updates both sides.
QWidget* ProductionRecordForm::makeEditor(int index, QWidget* parent)
{
    const RecordFormField& field = m_draft.fields()[index];
    const QString name = QStringLiteral("record-field-") + QString::fromStdString(field.key);
    const QString text = m_texts.value(index);
    switch (field.input) {
    case RecordFieldInput::longText: {
        auto* edit = new QPlainTextEdit(text, parent);
        edit->setObjectName(name);
        // Tab moves on to the next field instead of inserting a tab character.
        edit->setTabChangesFocus(true);
        // Room for three lines plus 18 pixels: with a line spacing of 17 that is 3 * 17 + 18 = 69.
        edit->setFixedHeight(3 * edit->fontMetrics().lineSpacing() + 18);
        connect(edit, &QPlainTextEdit::textChanged, this,
                [this, index, edit] { m_texts[index] = edit->toPlainText(); });
        return edit;
    }
    case RecordFieldInput::choice: {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(name);
        // The width follows the minimum length below, not the longest label, so a long option
        // can't stretch the form.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(16);
        const QList<ProductionChoice> options =
            recordFormOptions(field.key, m_store.productionWorkspace(), m_store.data().orders);
        for (const ProductionChoice& option : options)
            combo->addItem(option.label, option.value);
        // A text that names none of the choices (a station deleted since) shows no selection and stays as it is.
        combo->setCurrentIndex(combo->findData(text));
        // activated is sent only for a choice made by the user, not for setCurrentIndex(). A text
        // without a matching option is thus kept until the user picks another.
        connect(combo, &QComboBox::activated, this,
                [this, index, combo](int chosen) { m_texts[index] = combo->itemData(chosen).toString(); });
        return combo;
    }
    case RecordFieldInput::dateTime: {
        auto* edit = new QLineEdit(text, parent);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        QAction* pick = edit->addAction(appIcon(QStringLiteral("production/calendar"), colors::primary),
                                        QLineEdit::TrailingPosition);
        // Shared by the calendar icon and a tap on the field itself.
        const auto open = [this, index] { startDetached(pickDateTime(index), this); };
        connect(pick, &QAction::triggered, this, open);
        new DateFieldTap(edit, open);
        return edit;
    }
    // These differ only in the keyboard hint. The hint restricts nothing that is typed, so the
    // content is judged when save() reads the texts.
    case RecordFieldInput::number:
    case RecordFieldInput::measurements:
    case RecordFieldInput::text: {
        auto* edit = new QLineEdit(text, parent);
        edit->setObjectName(name);
        if (field.input == RecordFieldInput::number)
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        connect(edit, &QLineEdit::textChanged, this, [this, index](const QString& typed) { m_texts[index] = typed; });
        return edit;
    }
    }
    // Reached only for a value outside the cases above; the constructor still gets a widget to lay
    // out and index.
    return new QWidget(parent);
}

// Tests the line's own hidden flag rather than isVisible(), which would also be false while the
// dialog itself isn't shown.
QString ProductionRecordForm::message() const
{
    const QLabel* line = findChild<QLabel*>(QStringLiteral("record-form-message"));
    return line && !line->isHidden() ? line->text() : QString();
}

void ProductionRecordForm::setMessage(const QString& text) { m_frame->showError(text); }

// Locks the buttons during a save and unlocks them after a failure. The flag matters besides the
// buttons, as save() and addPhoto() test it on entry.
void ProductionRecordForm::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_save->setText(saving ? QStringLiteral("Zapisuję…") : QStringLiteral("Zapisz"));
    if (auto* photo = findChild<QPushButton*>(QStringLiteral("record-form-photo")))
        photo->setEnabled(!saving);
}

// Reads the texts, stores the record and closes the form. On failure the form stays open with the
// entered texts and an error line, so the user can correct them and save again.
QCoro::Task<void> ProductionRecordForm::save()
{
    if (m_saving)
        co_return;
    QPointer<ProductionRecordForm> self(this);
    setSaving(true);
    ProductionStore& production = m_store.productionWorkspace();
    std::exception_ptr failure;
    try {
        Json data = m_draft.readTexts(m_texts);
        // Batches get recipe data added before storing; the draft's existing record is passed
        // along with the new data.
        if (m_draft.kind() == u"batch")
            data = withRecipeSnapshot(std::move(data), m_draft.record(), production);
        QCoro::Task<ProductionRecord> saving =
            production.saveRecord(m_draft.kind(), std::move(data), m_draft.recordId());
        co_await std::move(saving);
    } catch (...) {
        // Kept for later, so that success and failure both pass the check below before any member
        // is used.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    setSaving(false);
    if (failure) {
        setMessage(recordFormErrorText(failure));
        co_return;
    }
    // Copied before accept(), which emits finished and lets openRecordForm() go on to delete the
    // form. From there on only locals are used.
    QPointer<QWidget> page = m_page;
    accept();
    if (page)
        showSnackBar(page, recordFormSavedText);
}

// Asks for the day and then the time, and writes only when both are chosen. Closing either picker
// leaves the old text as it was.
QCoro::Task<void> ProductionRecordForm::pickDateTime(int field)
{
    QPointer<ProductionRecordForm> self(this);
    const RecordFormPickerStart start = recordFormPickerStart(m_texts.value(field), Clock::nowLocal());
    QCoro::Task<std::optional<QDate>> pickingDay =
        showDatePickerDialog(this, recordFormFirstDay, start.day, recordFormLastDay);
    const std::optional<QDate> day = co_await std::move(pickingDay);
    // The form may have been closed while the day was being picked; no time picker is opened for
    // it then.
    if (!self || !day || !isVisible())
        co_return;
    QCoro::Task<std::optional<QTime>> pickingTime = showTimePickerDialog(this, start.time);
    const std::optional<QTime> time = co_await std::move(pickingTime);
    if (!self || !time)
        co_return;
    // The text is set here by hand because the read-only field doesn't report its changes to
    // m_texts.
    m_texts[field] = recordFormDateText(*day, *time);
    if (auto* edit = qobject_cast<QLineEdit*>(m_editors.value(field)))
        edit->setText(m_texts[field]);
}

// Uploads the chosen picture at once and notes its path in the draft. The outcome, good or bad,
// ends up in the form's message line.
QCoro::Task<void> ProductionRecordForm::addPhoto()
{
    if (m_saving || !m_services.fileDialogs)
        co_return;
    QPointer<ProductionRecordForm> self(this);
    QCoro::Task<std::optional<PickedFile>> picking =
        pickFileToOpen(*m_services.fileDialogs, {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")});
    const std::optional<PickedFile> file = co_await std::move(picking);
    if (!self || !file)
        co_return;
    // Success is assumed, and the handlers below replace the text if a step throws.
    QString message = QStringLiteral("Zdjęcie dodane.");
    try {
        // A picture far over the limit is not read whole to be refused.
        if (file->length().value_or(0) > qualityPhotoLimit)
            throw StateError(qualityPhotoTooLarge);
        const std::optional<QByteArray> bytes = file->readBytes();
        if (!bytes)
            throw StateError(qualityPhotoFailed);
        // A new id is generated for each attempt and goes into the photo's details together with
        // the company id, or an empty text where there is none.
        const QualityPhoto photo =
            qualityPhotoFor(m_store.data().companyId.value_or(QString()), generateUuid(), file->name(), *bytes);
        StorageUploadOptions options;
        options.cacheControl = QStringLiteral("3600");
        options.upsert = false;
        options.contentType = photo.contentType;
        QCoro::Task<QString> uploading =
            m_store.backend().storage().upload(qualityPhotoBucket, photo.path, *bytes, options);
        co_await std::move(uploading);
        if (!self)
            co_return;
        // Changes only the draft; this method stores no record. A later photo sets the same value
        // again.
        m_draft.setHiddenValue("photoPath", json::value(photo.path));
    } catch (const StateError& error) {
        // These errors carry a text meant for the user, such as the size limit. Anything else gets
        // the general failure text.
        message = error.message();
    } catch (...) {
        message = qualityPhotoFailed;
    }
    if (self && isVisible())
        setMessage(message);
}

// Does nothing without a page or the right to edit. Otherwise it lasts as long as the dialog, so a
// caller that awaits it continues after the form has closed, whether saved or cancelled.
QCoro::Task<void> openRecordForm(QWidget* page, AppStore& store, ProductionCentreServices services, QString kind,
                                 std::optional<ProductionRecord> record, Json prefill)
{
    ProductionStore& production = store.productionWorkspace();
    if (!page || !production.canEdit())
        co_return;
    const NewProductionRecordInputs inputs = RecordFormDraft::newRecordInputs(
        production, store.data().orders, store.currentUserDisplayName(), Clock::nowLocal());
    RecordFormDraft draft = RecordFormDraft::open(kind, record, prefill, inputs);
    QPointer<ProductionRecordForm> form = new ProductionRecordForm(store, std::move(draft), services, page);
    // Returns at once, unlike exec(); the wait for the result happens at the co_await below.
    form->open();
    auto finished = qCoro(form.data(), &QDialog::finished);
    co_await std::move(finished);
    if (form)
        form->deleteLater();
}

} // namespace tinctoria
