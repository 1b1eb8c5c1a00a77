/*
 * Builds the supplier dialog, reads it back and carries a confirmed result to the store. A stored
 * firm, or none, is first turned into a set of form fields that fills the widgets; fields() later
 * collects the same set from them. The save button goes through confirm(), which keeps the dialog
 * open while the name is refused. openWorkshopSupplierEditor() runs the whole course: it opens the
 * dialog, waits for it to finish, copies the fields out, saves them and shows the outcome on the
 * page if that is still visible.
 */
#include "stock/ui/WorkshopSupplierEditor.h"

#include "base/Ids.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "shell/ui/SnackBar.h"
#include "stock/PaintSupplierForm.h"
#include "stock/WorkshopSupplierDirectory.h"
#include "stock/ui/CaptionedLine.h"
#include "store/AppStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int editorWidth = 560;

} // namespace

// Widgets are added to the column from top to bottom, and Qt's default tab order follows the order
// in which they are created, so moving a block here changes both the layout and the keyboard path.
WorkshopSupplierEditor::WorkshopSupplierEditor(const std::optional<WorkshopSupplier>& supplier, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("workshop-supplier-editor"));
    // New and existing firms share this one set of starting values; apart from the title, nothing
    // below asks which case it is.
    const WorkshopSupplierFields initial = WorkshopSupplierFields::from(supplier);
    auto* frame = new DialogFrame(this, supplier ? QStringLiteral("Edytuj dostawcę") : QStringLiteral("Nowy dostawca"),
                                  editorWidth);
    QWidget* content = frame->body();
    QVBoxLayout* column = frame->bodyLayout();

    m_name = addCaptionedLine(column, content, QStringLiteral("workshop-supplier-name-field"),
                              QStringLiteral("Nazwa firmy *"), initial.name);
    m_nameError = fieldErrorLine(QStringLiteral("workshop-supplier-name-error"), content);
    column->addWidget(m_nameError);

    column->addSpacing(6);
    column->addWidget(fieldCaption(QStringLiteral("Kategoria"), content));
    m_category = new QComboBox(content);
    m_category->setObjectName(QStringLiteral("workshop-supplier-category-field"));
    m_category->addItems(supplierEditorCategories());
    // A stored category outside the list (written elsewhere) stays as it is until the user picks another.
    if (m_category->findText(initial.category) < 0)
        m_category->addItem(initial.category);
    // Must come after the addItem above: a combo box that is not editable ignores a text missing
    // from its list and would keep its first entry.
    m_category->setCurrentText(initial.category);
    column->addWidget(m_category);

    m_contact = addCaptionedLine(column, content, QStringLiteral("workshop-supplier-contact-field"),
                                 QStringLiteral("Osoba kontaktowa"), initial.contactPerson);
    m_phone = addCaptionedLine(column, content, QStringLiteral("workshop-supplier-phone-field"),
                               QStringLiteral("Telefon"), initial.phone);
    // The hints steer input methods such as an on-screen keyboard. No validator is set here, so
    // what a hardware keyboard types is taken as it is.
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email = addCaptionedLine(column, content, QStringLiteral("workshop-supplier-email-field"),
                               QStringLiteral("E-mail"), initial.email);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_website = addCaptionedLine(column, content, QStringLiteral("workshop-supplier-website-field"),
                                 QStringLiteral("Strona internetowa"), initial.website);
    m_website->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    m_taxId = addCaptionedLine(column, content, QStringLiteral("workshop-supplier-tax-id-field"), QStringLiteral("NIP"),
                               initial.taxId);
    m_address = addCaptionedLine(column, content, QStringLiteral("workshop-supplier-address-field"),
                                 QStringLiteral("Adres"), initial.address);

    column->addSpacing(6);
    column->addWidget(fieldCaption(QStringLiteral("Asortyment i notatki"), content));
    m_notes = new QPlainTextEdit(initial.notes, content);
    m_notes->setObjectName(QStringLiteral("workshop-supplier-notes-field"));
    m_notes->setAccessibleName(QStringLiteral("Asortyment i notatki"));
    m_notes->setTabChangesFocus(true);
    // Room for three lines of text plus 18 pixels: a line spacing of 16 gives 3 * 16 + 18 = 66.
    m_notes->setFixedHeight(3 * m_notes->fontMetrics().lineSpacing() + 18);
    column->addWidget(m_notes);

    column->addSpacing(8);
    m_preferred = new QCheckBox(QStringLiteral("Preferowany dostawca"), content);
    m_preferred->setObjectName(QStringLiteral("workshop-supplier-preferred-field"));
    m_preferred->setChecked(initial.preferred);
    column->addWidget(m_preferred);
    column->addStretch(1);

    frame->addCancel(QStringLiteral("workshop-supplier-cancel"));
    QPushButton* save = frame->addMainAction(QStringLiteral("workshop-supplier-save"), QStringLiteral("Zapisz"));
    // Wired to confirm() and not to accept(), so the name check decides whether the dialog closes.
    connect(save, &QPushButton::clicked, this, &WorkshopSupplierEditor::confirm);
    m_name->setFocus();
}

// Returns the texts as typed; nothing is trimmed or checked at this point.
WorkshopSupplierFields WorkshopSupplierEditor::fields() const
{
    WorkshopSupplierFields fields;
    fields.name = m_name->text();
    fields.category = m_category->currentText();
    fields.contactPerson = m_contact->text();
    fields.phone = m_phone->text();
    fields.email = m_email->text();
    fields.website = m_website->text();
    fields.taxId = m_taxId->text();
    fields.address = m_address->text();
    fields.notes = m_notes->toPlainText();
    fields.preferred = m_preferred->isChecked();
    return fields;
}

// isHidden() looks at the label's own state, so once confirm() has shown the label the text is
// returned even when the dialog itself is not on screen.
QString WorkshopSupplierEditor::nameError() const { return m_nameError->isHidden() ? QString() : m_nameError->text(); }

void WorkshopSupplierEditor::confirm()
{
    if (const std::optional<QString> error = workshopSupplierNameError(fields())) {
        m_nameError->setText(*error);
        m_nameError->show();
        m_name->setFocus();
        return;
    }
    // Emits finished with Accepted, which resumes openWorkshopSupplierEditor().
    accept();
}

QCoro::Task<void> openWorkshopSupplierEditor(QWidget* page, AppStore& store, std::optional<WorkshopSupplier> supplier)
{
    if (!page)
        co_return;
    // The page may be destroyed while the coroutine is suspended; this pointer then turns null.
    QPointer<QWidget> screen = page;
    // An edited firm keeps its id; a new one gets its id here, before the dialog opens.
    const QString id = supplier ? supplier->id : generateUuid();
    // The parent is the page's window, so the dialog does not go away with the page but does with
    // the window, hence the guarded pointer.
    QPointer<WorkshopSupplierEditor> dialog = new WorkshopSupplierEditor(supplier, page->window());
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    const int result = co_await std::move(finished);
    if (!dialog)
        co_return;
    // Copied out while the dialog still exists. open() leaves a closed dialog in memory, so it is
    // deleted here whether it was confirmed or cancelled.
    const WorkshopSupplierFields fields = dialog->fields();
    dialog->deleteLater();
    // QDialog::accept() can be called without confirm(), so an accepted result alone does not
    // prove the name passed.
    if (result != QDialog::Accepted || workshopSupplierNameError(fields))
        co_return;
    QPointer<AppStore> alive = &store;
    QCoro::Task<std::optional<QString>> saving = store.saveWorkshopSupplier(workshopSupplierFromFields(fields, id));
    const std::optional<QString> error = co_await std::move(saving);
    // The save has ended by now; leaving the page only drops the message.
    if (!alive || !screen || !screen->isVisible())
        co_return;
    // No error shows the saved text with false as the last argument; an error shows its own text
    // with true.
    showSnackBar(screen, error.value_or(paintSupplierSavedText), error.has_value());
}

} // namespace tinctoria
