/*
 * Shows a form for one paint supplier, can fill part of it from the company registry, and stores
 * the result once the form has closed. openPaintSupplierEditor() drives it: it opens the dialog,
 * waits for its finished signal, reads fields() and only then calls the store. Inside the dialog,
 * lookUp() and confirm() share m_lookupBusy, so a form waiting for the registry cannot be
 * confirmed. The code waits in coroutines while windows may be closed, so guarded pointers are
 * tested after each wait before a widget is touched again.
 */
#include "stock/ui/PaintSupplierEditor.h"

#include "base/Ids.h"
#include "base/StartDetached.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "shell/ui/SnackBar.h"
#include "stock/PaintManufacturers.h"
#include "stock/ui/CaptionedLine.h"
#include "stock/ui/SupplierLogoTile.h"
#include "store/AppStore.h"
#include "store/AppStoreRules.h"

#include <QComboBox>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

namespace {

constexpr int supplierEditorWidth = 520;

// Adds a caption and a text box of fixed height to the column. The height is the font's line
// spacing times the lines wanted, plus 18 pixels for frame and padding: two lines at a spacing of
// 16 give 50 pixels. Longer text scrolls inside the box.
QPlainTextEdit* supplierText(QVBoxLayout* column, QWidget* parent, const QString& objectName, const QString& caption,
                             const QString& text, int lines)
{
    column->addSpacing(6);
    column->addWidget(fieldCaption(caption, parent));
    auto* edit = new QPlainTextEdit(text, parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(caption);
    // Without this, Tab would type a tab character and the keyboard could not leave the box.
    edit->setTabChangesFocus(true);
    edit->setFixedHeight(lines * edit->fontMetrics().lineSpacing() + 18);
    column->addWidget(edit);
    return edit;
}

QLabel* supplierHint(const QString& text, QWidget* parent)
{
    auto* hint = new QLabel(text, parent);
    hint->setProperty("textRole", QStringLiteral("secondary"));
    hint->setWordWrap(true);
    return hint;
}

} // namespace

PaintSupplierEditor::PaintSupplierEditor(AppStore& store, std::optional<PaintSupplier> supplier, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("paint-supplier-editor"));
    const PaintSupplierFields initial = PaintSupplierFields::from(supplier);
    auto* frame = new DialogFrame(this, supplier ? QStringLiteral("Edytuj dostawcę") : QStringLiteral("Dodaj dostawcę"),
                                  supplierEditorWidth);
    QWidget* content = frame->body();
    QVBoxLayout* column = frame->bodyLayout();

    m_taxId = addCaptionedLine(column, content, QStringLiteral("supplier-tax-id"), QStringLiteral("NIP dostawcy"),
                               initial.taxId);
    m_taxId->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(supplierHint(QStringLiteral("Pole opcjonalne"), content));

    column->addSpacing(4);
    auto* lookupRow = new QHBoxLayout;
    m_lookup = new QPushButton(content);
    m_lookup->setObjectName(QStringLiteral("supplier-lookup"));
    m_lookup->setProperty("variant", QStringLiteral("text"));
    lookupRow->addWidget(m_lookup);
    lookupRow->addStretch(1);
    column->addLayout(lookupRow);
    m_message = new QLabel(content);
    m_message->setObjectName(QStringLiteral("supplier-message"));
    m_message->setWordWrap(true);
    m_message->hide();
    column->addWidget(m_message);

    column->addSpacing(6);
    column->addWidget(fieldCaption(QStringLiteral("Logo marki farby"), content));
    m_logo = new QComboBox(content);
    m_logo->setObjectName(QStringLiteral("supplier-logo-choice"));
    m_logo->setIconSize(QSize(34, 34));
    m_logo->addItem(QStringLiteral("Bez logo / inny dostawca"), QString());
    for (const PaintManufacturer& entry : paintManufacturers())
        m_logo->addItem(QIcon(supplierLogoPixmap(entry.id, 42, devicePixelRatioF())), entry.name, entry.id);
    // findData() gives -1 for a logo id that is not in the list. The clamp then selects entry 0,
    // the one without a logo, so fields() returns an empty logoId and saving drops the unknown id.
    m_logo->setCurrentIndex(std::max(0, m_logo->findData(initial.logoId)));
    column->addWidget(m_logo);
    column->addWidget(supplierHint(QStringLiteral("Wybierz markę lub pozostaw bez logo."), content));

    m_name = addCaptionedLine(column, content, QStringLiteral("supplier-name"), QStringLiteral("Nazwa firmy *"),
                              initial.name);
    m_address = supplierText(column, content, QStringLiteral("supplier-address"), QStringLiteral("Adres firmy"),
                             initial.address, 2);
    m_contact = addCaptionedLine(column, content, QStringLiteral("supplier-contact"),
                                 QStringLiteral("Osoba kontaktowa"), initial.contactPerson);
    m_phone = addCaptionedLine(column, content, QStringLiteral("supplier-phone"), QStringLiteral("Numer telefonu *"),
                               initial.phone);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email =
        addCaptionedLine(column, content, QStringLiteral("supplier-email"), QStringLiteral("E-mail"), initial.email);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_notes =
        supplierText(column, content, QStringLiteral("supplier-notes"), QStringLiteral("Notatki"), initial.notes, 3);
    column->addStretch(1);

    frame->addCancel(QStringLiteral("supplier-cancel"));
    m_save = frame->addMainAction(QStringLiteral("supplier-save"), QStringLiteral("Zapisz"));
    connect(m_save, &QPushButton::clicked, this, &PaintSupplierEditor::confirm);
    connect(m_lookup, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> lookup = lookUp();
        startDetached(std::move(lookup), this);
    });
    // Gives the lookup button its first text and icon. It has to come after m_save is created,
    // because setLookupBusy() also switches that button.
    setLookupBusy(false);
    resize(supplierEditorWidth + 64, 680);
}

// Reads the widgets as they stand, without trimming. The tax number has its normalised form only
// after a successful lookUp() or confirm().
PaintSupplierFields PaintSupplierEditor::fields() const
{
    PaintSupplierFields fields;
    fields.taxId = m_taxId->text();
    fields.logoId = m_logo->currentData().toString();
    fields.name = m_name->text();
    fields.address = m_address->toPlainText();
    fields.contactPerson = m_contact->text();
    fields.phone = m_phone->text();
    fields.email = m_email->text();
    fields.notes = m_notes->toPlainText();
    return fields;
}

// Asks isHidden() rather than isVisible(), so the message can also be read while the dialog itself
// is not on screen.
QString PaintSupplierEditor::message() const { return m_message->isHidden() ? QString() : m_message->text(); }

// An empty text hides the label, which is how lookUp() clears the last message.
void PaintSupplierEditor::setMessage(const QString& text, bool success)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
    m_message->setStyleSheet(
        QStringLiteral("color: %1; font-size: 13px;").arg((success ? colors::notice : colors::error).name()));
}

// The flag and the three disabled widgets change together. Cancelling stays possible during a
// lookup, which is why lookUp() must expect the dialog to be gone when the answer arrives.
void PaintSupplierEditor::setLookupBusy(bool busy)
{
    m_lookupBusy = busy;
    m_taxId->setEnabled(!busy);
    m_lookup->setEnabled(!busy);
    m_save->setEnabled(!busy);
    m_lookup->setText(busy ? QStringLiteral("Pobieranie danych…") : QStringLiteral("Pobierz dane po NIP"));
    m_lookup->setIcon(busy ? QIcon() : appIcon(QStringLiteral("search"), colors::blue));
}

// Checks the number, locks the form, asks the store and fills in the answer. Every path that goes
// on after the wait with the dialog still alive must call setLookupBusy(false), or the form could
// no longer be saved.
QCoro::Task<void> PaintSupplierEditor::lookUp()
{
    if (m_lookupBusy)
        co_return;
    const QString digits = rules::taxNumberDigits(m_taxId->text());
    if (const std::optional<QString> refusal = paintSupplierLookupRefusal(digits)) {
        setMessage(*refusal);
        co_return;
    }
    setLookupBusy(true);
    setMessage(QString());
    // Taken before the wait, because the coroutine can outlive the dialog. After it, no member may
    // be used until this pointer has been tested.
    QPointer<PaintSupplierEditor> self = this;
    std::optional<CompanyLookupResult> result;
    try {
        QCoro::Task<CompanyLookupResult> lookup = m_store.lookupCompanyByNip(digits);
        result = co_await std::move(lookup);
    } catch (...) {
        // The service's own words are not shown: one text covers every way the lookup can fail.
    }
    if (!self)
        co_return;
    setLookupBusy(false);
    // Still empty when the lookup threw, since the assignment was then never reached. The user's
    // entries stay untouched in that case.
    if (!result) {
        setMessage(paintSupplierLookupFailedText);
        co_return;
    }
    // Replaces what was typed as name, tax number and address. Contact person, phone, e-mail,
    // notes and logo keep their values.
    m_name->setText(result->name);
    m_taxId->setText(result->nip);
    m_address->setPlainText(result->address);
    setMessage(paintSupplierLookupSuccess(*result), true);
}

void PaintSupplierEditor::confirm()
{
    // Covers calls that do not come from the disabled save button, as this method is public.
    if (m_lookupBusy)
        return;
    if (const std::optional<QString> refusal = paintSupplierSaveRefusal(fields())) {
        setMessage(*refusal);
        return;
    }
    // Written back before accept(), because openPaintSupplierEditor() reads the widgets again
    // after the close and would otherwise save the number as it was typed.
    m_taxId->setText(rules::taxNumberDigits(m_taxId->text()));
    accept();
}

QCoro::Task<void> openPaintSupplierEditor(QWidget* page, AppStore& store, std::optional<PaintSupplier> supplier)
{
    if (!page)
        co_return;
    QPointer<QWidget> screen = page;
    // The id must be read before the supplier is moved into the dialog below. An existing supplier
    // keeps its id, a new one gets a fresh UUID.
    const QString id = supplier ? supplier->id : generateUuid();
    QPointer<PaintSupplierEditor> dialog = new PaintSupplierEditor(store, std::move(supplier), page->window());
    // open() returns at once, so the wait for finished is set up before the user can close the
    // dialog.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    const int result = co_await std::move(finished);
    if (!dialog)
        co_return;
    // The fields are copied out while the widgets still exist. deleteLater() is used because this
    // code may be running inside the dialog's own finished signal.
    const PaintSupplierFields fields = dialog->fields();
    dialog->deleteLater();
    // The check is repeated on the values just read, so a dialog accepted without going through
    // confirm() does not save a refused form.
    if (result != QDialog::Accepted || paintSupplierSaveRefusal(fields))
        co_return;
    QPointer<AppStore> alive = &store;
    QCoro::Task<std::optional<QString>> saving = store.savePaintSupplier(paintSupplierFromFields(fields, id));
    const std::optional<QString> error = co_await std::move(saving);
    // The save has already run by now. Only the message is left out when the store or page has
    // gone or the page is no longer visible.
    if (!alive || !screen || !screen->isVisible())
        co_return;
    // An empty error means success, so the saved text is the fallback.
    showSnackBar(screen, error.value_or(paintSupplierSavedText));
}

} // namespace tinctoria
