/*
 * Builds a form over the company's stored settings and sends the edited values back to the store.
 * The fields are filled once, when the dialog is built; later changes of the store refresh only
 * the save button and the linked logo, so they never overwrite typing. A chosen logo file is held
 * in the dialog and shown at once, but reaches the store only with a save. Saving passes the raw
 * field texts through checkCompanySettings, whose result is either a reason to stop or the edit to
 * send.
 */
#include "account/ui/CompanySettingsDialog.h"

#include "account/ui/CompanyLogoAvatar.h"
#include "account/ui/MenuSettingsDialog.h"
#include "base/StartDetached.h"
#include "engine/FileDialogs.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("textRole", QStringLiteral("fieldLabel"));
    return label;
}

// A labelled field with an optional unit after it and an optional hint below.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent, const QString& suffix = {},
                  const QString& hint = {})
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* title = fieldLabel(label, box);
    title->setBuddy(field);
    // The label is a separate widget, so its text is repeated here as the name that screen readers
    // announce for the field.
    field->setAccessibleName(label);
    column->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Fields arrive without a parent; from here on the box owns them and deletes them.
    field->setParent(box);
    row->addWidget(field, 1);
    if (!suffix.isEmpty())
        row->addWidget(new QLabel(suffix, box));
    column->addLayout(row);
    if (!hint.isEmpty()) {
        auto* hintLabel = new QLabel(hint, box);
        hintLabel->setProperty("textRole", QStringLiteral("secondary"));
        hintLabel->setWordWrap(true);
        column->addWidget(hintLabel);
    }
    return box;
}

// The hints only steer on-screen keyboards and reject no input, so a field meant for digits can
// still hold other text when form() reads it.
QLineEdit* lineEdit(const char* name, Qt::InputMethodHints hints = Qt::ImhNone)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setInputMethodHints(hints);
    return edit;
}

// The fixed entries; a stored value another client wrote that is not among them is offered first, so that saving
// without touching the drop-down keeps it.
QComboBox* choices(const char* name, const QStringList& entries, const QString& current)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    // With entries PLN and EUR and a stored CZK, the list becomes CZK, PLN, EUR with CZK selected.
    // A stored EUR adds nothing, so it is not listed twice.
    if (!current.isEmpty() && !entries.contains(current))
        box->addItem(current);
    box->addItems(entries);
    // A drop-down that is not editable accepts only a text from its list. An empty value that
    // matches no entry therefore leaves the first entry selected, and form() then reports that
    // entry.
    box->setCurrentText(current);
    return box;
}

// A tappable row with a title and a subtitle, leading to another dialog.
QPushButton* linkRow(const char* name, const QString& title, const QString& subtitle, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("variant", QStringLiteral("text"));
    button->setAccessibleName(title);
    auto* column = new QVBoxLayout(button);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    auto* titleLabel = new QLabel(title, button);
    auto* subtitleLabel = new QLabel(subtitle, button);
    subtitleLabel->setProperty("textRole", QStringLiteral("secondary"));
    for (QLabel* label : {titleLabel, subtitleLabel}) {
        // The labels lie on top of the button and would otherwise receive the mouse themselves;
        // letting events through keeps the whole row clickable, with its hover and pressed look.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label);
    }
    // A push button takes its size from its own text, which is empty here, and not from the layout
    // inside it. The 22 covers the margins of 8 + 8 and the spacing of 2, with 4 to spare: two
    // labels 17 high give a row of at least 56.
    button->setMinimumHeight(titleLabel->sizeHint().height() + subtitleLabel->sizeHint().height() + 22);
    return button;
}

} // namespace

// Widgets are created first and the store's signal is connected last, because render() uses m_save
// and m_avatar without a null check. The closing call to render() brings the save button in line
// with an action that was already running when the dialog opened.
CompanySettingsDialog::CompanySettingsDialog(AppStore& store, engine::FileDialogs* fileDialogs, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_fileDialogs(fileDialogs)
{
    setObjectName(QStringLiteral("companySettingsDialog"));
    setModal(true);
    const CompanySettingsForm form = prefilledCompanySettings(store.data());
    auto* frame = new DialogFrame(this, QStringLiteral("Ustawienia lakierni"), 560);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(14);

    if (store.isOwner()) {
        QPushButton* menu = linkRow("companyMenuAppearance", QStringLiteral("Wygląd menu"),
                                    QStringLiteral("Wybierz widoczne moduły programu"), body);
        connect(menu, &QPushButton::clicked, this, [this] {
            // The dialog is opened without blocking and deletes itself on closing, so each click
            // builds a new one.
            auto* dialog = new MenuSettingsDialog(m_store, this);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->open();
        });
        column->addWidget(menu);
    }

    auto* logoRow = new QHBoxLayout;
    logoRow->setSpacing(14);
    m_avatar = new CompanyLogoAvatar(store.backend(), 56, body);
    m_avatar->showLink(store.data().logoUrl);
    m_pickLogo = new QPushButton(QStringLiteral("Wybierz logo"), body);
    m_pickLogo->setObjectName(QStringLiteral("companyPickLogo"));
    m_pickLogo->setEnabled(m_fileDialogs != nullptr);
    connect(m_pickLogo, &QPushButton::clicked, this, [this] { startDetached(pickLogo(), this); });
    logoRow->addWidget(m_avatar);
    logoRow->addWidget(m_pickLogo);
    logoRow->addStretch(1);
    column->addLayout(logoRow);

    m_name = lineEdit("companyName");
    m_name->setText(form.name);
    m_taxId = lineEdit("companyTaxId", Qt::ImhDigitsOnly);
    m_taxId->setText(form.taxId);
    m_address = new QPlainTextEdit;
    m_address->setObjectName(QStringLiteral("companyAddress"));
    m_address->setPlainText(form.address);
    // Without this, Tab would insert a tab character into the address instead of moving on to the
    // next field.
    m_address->setTabChangesFocus(true);
    // Room for two lines of text plus 18 pixels for the frame and margins: a line spacing of 16
    // gives a height of 50. Longer addresses scroll.
    m_address->setFixedHeight(m_address->fontMetrics().lineSpacing() * 2 + 18);
    m_paintNorm = lineEdit("companyPaintNorm", Qt::ImhFormattedNumbersOnly);
    m_paintNorm->setText(form.paintNorm);
    m_rimNorm = lineEdit("companyRimNorm", Qt::ImhFormattedNumbersOnly);
    m_rimNorm->setText(form.rimNorm);
    column->addWidget(labelled(QStringLiteral("Nazwa lakierni *"), m_name, body));
    column->addWidget(labelled(QStringLiteral("NIP"), m_taxId, body));
    column->addWidget(labelled(QStringLiteral("Adres"), m_address, body));
    column->addWidget(labelled(QStringLiteral("Zużycie farby na 1 m²"), m_paintNorm, body, QStringLiteral("kg/m²"),
                               QStringLiteral("Przykład: 0,25 kg × 20 m² = 5 kg odjęte z magazynu")));
    column->addWidget(labelled(QStringLiteral("Zużycie na felgę i jedną warstwę"), m_rimNorm, body,
                               QStringLiteral("kg/szt."),
                               QStringLiteral("Twoja norma, osobno dla każdej włączonej warstwy: podkładu, bazy i "
                                              "klaru. Puste = jeszcze nie ustawiona.")));

    m_phone = lineEdit("companyPhone", Qt::ImhDialableCharactersOnly);
    m_phone->setText(form.phone);
    m_email = lineEdit("companyEmail", Qt::ImhEmailCharactersOnly);
    m_email->setText(form.email);
    m_vatRate = lineEdit("companyVatRate", Qt::ImhFormattedNumbersOnly);
    m_vatRate->setText(form.vatRate);
    m_currency = choices("companyCurrency", currencyChoices(), form.currency);
    m_areaUnit = choices("companyAreaUnit", areaUnitChoices(), form.areaUnit);
    m_weightUnit = choices("companyWeightUnit", weightUnitChoices(), form.weightUnit);
    auto* pairs = new QGridLayout;
    pairs->setHorizontalSpacing(12);
    pairs->setVerticalSpacing(14);
    pairs->addWidget(labelled(QStringLiteral("Telefon"), m_phone, body), 0, 0);
    pairs->addWidget(labelled(QStringLiteral("E-mail"), m_email, body), 0, 1);
    pairs->addWidget(labelled(QStringLiteral("VAT"), m_vatRate, body, QStringLiteral("%")), 1, 0);
    pairs->addWidget(labelled(QStringLiteral("Waluta"), m_currency, body), 1, 1);
    pairs->addWidget(labelled(QStringLiteral("Powierzchnia"), m_areaUnit, body), 2, 0);
    pairs->addWidget(labelled(QStringLiteral("Masa"), m_weightUnit, body), 2, 1);
    pairs->setColumnStretch(0, 1);
    pairs->setColumnStretch(1, 1);
    column->addLayout(pairs);
    column->addStretch(1);

    m_errorLabel = frame->errorLine(QStringLiteral("companyError"));
    frame->addCancel(QStringLiteral("companyCancel"));
    m_save = frame->addMainAction(QStringLiteral("companySave"), QStringLiteral("Zapisz ustawienia"));
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
    connect(&m_store, &AppStore::changed, this, &CompanySettingsDialog::render);
    render();
}

// Collects the texts exactly as they stand, without trimming or parsing. Numbers such as the norms
// and the VAT rate stay strings until checkCompanySettings has looked at them.
CompanySettingsForm CompanySettingsDialog::form() const
{
    CompanySettingsForm form;
    form.name = m_name->text();
    form.taxId = m_taxId->text();
    form.address = m_address->toPlainText();
    form.phone = m_phone->text();
    form.email = m_email->text();
    form.vatRate = m_vatRate->text();
    form.paintNorm = m_paintNorm->text();
    form.rimNorm = m_rimNorm->text();
    form.currency = m_currency->currentText();
    form.areaUnit = m_areaUnit->currentText();
    form.weightUnit = m_weightUnit->currentText();
    return form;
}

// Runs on every change of the store, possibly while someone is typing, so it must leave the input
// fields alone. The linked logo is followed only until a file has been picked. Repeated calls are
// cheap, as the avatar ignores a link it already has.
void CompanySettingsDialog::render()
{
    m_save->setEnabled(!m_store.actionBusy());
    if (!m_logo)
        m_avatar->showLink(m_store.data().logoUrl);
}

// A refused file changes nothing but the message: an earlier pick stays in m_logo and on the
// avatar. An accepted one replaces that pick and will go out with the next save.
void CompanySettingsDialog::useLogoFile(const QString& path)
{
    std::variant<CompanyLogo, QString> read = readCompanyLogo(path);
    if (const QString* refusal = std::get_if<QString>(&read)) {
        showSnackBar(this, *refusal);
        return;
    }
    m_logo = std::get<CompanyLogo>(std::move(read));
    m_avatar->showPicture(m_logo->bytes);
}

QCoro::Task<void> CompanySettingsDialog::pickLogo()
{
    if (!m_fileDialogs)
        co_return;
    engine::OpenFileRequest request;
    request.title = QStringLiteral("Wybierz logo");
    request.filters = {
        {QStringLiteral("Obrazy"),
         {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"), QStringLiteral("*.webp")}}};
    // The dialog can be destroyed while the file picker is open. The pointer then reads null, and
    // the coroutine ends without touching any member.
    QPointer<CompanySettingsDialog> self(this);
    QCoro::Task<std::optional<QString>> picking = m_fileDialogs->openFile(std::move(request));
    const std::optional<QString> path = co_await std::move(picking);
    // Cancelling keeps the earlier choice.
    if (!self || !path)
        co_return;
    useLogoFile(*path);
}

QCoro::Task<void> CompanySettingsDialog::save()
{
    // The button is disabled only when render() runs, so the busy state is asked again here before
    // a save is started.
    if (m_store.actionBusy())
        co_return;
    CompanySettingsCheck checked = checkCompanySettings(form());
    if (const auto* stop = std::get_if<CompanySettingsStop>(&checked)) {
        // A stop without a message ends the attempt silently; either way nothing is sent and the
        // fields keep their text.
        if (stop->message)
            showSnackBar(this, *stop->message);
        co_return;
    }
    CompanyProfileEdit profile = std::get<CompanyProfileEdit>(std::move(checked));
    // The logo fields are filled only after a pick in this dialog; otherwise they stay as
    // checkCompanySettings returned them.
    if (m_logo) {
        profile.logoBytes = m_logo->bytes;
        profile.logoExtension = m_logo->extension;
    }
    // Hides the reason of an earlier failure, so that it does not stand beside an attempt still
    // under way.
    m_errorLabel->hide();
    QPointer<CompanySettingsDialog> self(this);
    QCoro::Task<std::optional<QString>> saving = m_store.saveCompanyProfile(std::move(profile));
    const std::optional<QString> failure = co_await std::move(saving);
    if (!self)
        co_return;
    // No text means success. On failure m_logo is kept along with the fields, so the next attempt
    // sends the picked logo again.
    if (!failure) {
        accept();
        co_return;
    }
    // Everything stays as typed for another try; the owner learns why this one did not go through.
    m_errorLabel->setText(*failure);
    m_errorLabel->show();
}

} // namespace tinctoria
